// Command-line parsing: languages, frame counts and output paths are refused before the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "app/CommandLine.h"

namespace brisvane {
namespace {

// Gives each test a temporary folder of its own, so the path cases can use real files and folders
// without touching the working folder.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { _folder = engine::test::MakeTempFolder("command_line"); }
    // Removes the folder with whatever the test put in it.
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::string _folder;
};

// Runs each code through the parser and checks both outcomes: an accepted code comes back as
// typed, a refused one yields the full message.
TEST_F(CommandLineTest, AcceptsTheGameLanguagesOnly) {
    struct Case {
        const char* code;
        bool accepted;
    };
    // The refused codes include near misses: "kok" and "ko-kr" begin with an accepted code, and
    // "zh" is only the start of two, so matching by prefix would fail here.
    const Case cases[] = {
        {"en", true},      {"ko", true},      {"ja", true},       {"zh-hans", true},
        {"zh-hant", true}, {"zh-Hans", true},  // any letter case
        {"ZH_HANT", true},                     // and '_' for '-'
        {"kok", false},    {"ko-kr", false},  {"fr", false},      {"zh", false},
        {"zh-cn", false},  {"e", false},      {"english", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto parsed = ParseCommandLine({"--lang", c.code}, error);
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.code;
        if (c.accepted) {
            // The parser keeps the spelling it was given: "ZH_HANT" is accepted and stays
            // "ZH_HANT", so code that uses lang has to allow for case and '_'.
            EXPECT_EQ(parsed->lang, c.code);
        } else {
            EXPECT_EQ(error,
                      std::string("unknown language \"") + c.code + "\" (en, ko, ja, zh-hans or zh-hant)");
        }
    }
}

// Separates three refusals with their own messages: a number below the minimum, text that is not a
// whole number, and a missing value.
TEST_F(CommandLineTest, FramesNeedAtLeastOne) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty when accepted
        uint64_t frames;
    };
    // Zero in frames means no limit, which is why "--frames 0" is refused rather than read as that
    // default. "-1" fails earlier, as not being a whole number.
    const Case cases[] = {
        {{}, "", 0},  // without the option: run until quit
        {{"--frames", "1"}, "", 1},
        {{"--frames", "600"}, "", 600},
        {{"--frames", "0"}, "--frames needs at least 1 frame; leave it out to run until quit", 0},
        {{"--frames", "-1"}, "--frames needs a whole number, not \"-1\"", 0},
        {{"--frames"}, "--frames needs a value", 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto parsed = ParseCommandLine(c.args, error);
        // Calling back() on an empty vector is undefined, so the case without arguments gets a
        // label of its own.
        const std::string what = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(parsed.has_value(), c.error.empty()) << what;
        // Accepted cases are compared as well, which checks that a successful parse leaves the
        // error text empty.
        EXPECT_EQ(error, c.error) << what;
        if (parsed) {
            EXPECT_EQ(parsed->frames, c.frames) << what;
        }
    }
}

// Checks that an unusable output path is found while parsing, with a message that starts with the
// option's name.
TEST_F(CommandLineTest, OutputFilesNeedAWritableFolder) {
    const std::string file = _folder + "/plain-file";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // first parse.
    std::ofstream(file) << "x";
    std::filesystem::create_directory(_folder + "/sub");
    struct Case {
        std::string path;
        std::string problem;  // after "OPTION: "; empty when accepted
    };
    // The cases cover an existing parent folder, a missing one, a plain file used as a folder, a
    // folder given as the target with and without a trailing slash, and a folder that refuses
    // writing. The last relies on Linux's /proc.
    const Case cases[] = {
        {_folder + "/out.json", ""},
        {file, ""},  // an existing file is replaced
        {_folder + "/sub/out.json", ""},
        {_folder + "/missing/out.json", "the folder \"" + _folder + "/missing\" does not exist"},
        {file + "/out.json", "the folder \"" + file + "\" does not exist"},
        {_folder + "/sub", "\"" + _folder + "/sub\" is a folder, not a file"},
        {_folder + "/sub/", "\"" + _folder + "/sub/\" is a folder, not a file"},
        {"/proc/self/out.json", "the folder \"/proc/self\" is not writable"},
    };
    // Both options must follow the same path rules, so the whole table runs once for each.
    for (const char* option : {"--dump-scene", "--screenshot"}) {
        for (const Case& c : cases) {
            std::string error;
            auto parsed = ParseCommandLine({"--headless", option, c.path}, error);
            EXPECT_EQ(parsed.has_value(), c.problem.empty()) << option << " " << c.path;
            // For "--screenshot" with the "sub" folder the expected text is "--screenshot: "
            // followed by the quoted path and "is a folder, not a file".
            EXPECT_EQ(error, c.problem.empty() ? "" : option + std::string(": ") + c.problem)
                << option << " " << c.path;
        }
    }
    // A bare file name goes into the working folder.
    std::string error;
    // The name has no folder part, so a check that looked up an empty parent folder would wrongly
    // refuse it.
    EXPECT_TRUE(ParseCommandLine({"--dump-scene", "scene.json"}, error)) << error;
}

// Pins down that the parser stores the folder text unchanged and refuses only an absent or empty
// value.
TEST_F(CommandLineTest, TheServicesFolderIsTakenAsGivenAndCheckedOnlyAtSignIn) {
    struct Case {
        std::vector<std::string> args;
        std::string folder;
        std::string error;
    };
    // The text with spaces, a semicolon and "$(x)" must come back character for character, neither
    // split nor expanded. An option without a value and one with an empty value share one message.
    const Case cases[] = {
        {{}, "", ""},
        {{"--services-dir", _folder}, _folder, ""},
        // A missing folder is not refused here: the game starts and its sign-in fails with a log line.
        {{"--services-dir", _folder + "/missing"}, _folder + "/missing", ""},
        {{"--services-dir", "dir with spaces; $(x)"}, "dir with spaces; $(x)", ""},
        {{"--services-dir"}, "", "--services-dir needs a value"},
        {{"--services-dir", ""}, "", "--services-dir needs a value"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto parsed = ParseCommandLine(c.args, error);
        // The refused cases have an empty folder, so their failure label is blank; the error
        // comparison below tells them apart.
        EXPECT_EQ(parsed.has_value(), c.error.empty()) << c.folder;
        EXPECT_EQ(error, c.error) << c.folder;
        if (parsed) {
            EXPECT_EQ(parsed->servicesDir, c.folder);
        }
    }
}

// Checks the format and both limits of the window size, then the size used without the option.
TEST_F(CommandLineTest, WindowSizesAreTwoNumbersInRange) {
    struct Case {
        const char* value;
        bool accepted;
        int width, height;
    };
    // The limits are inclusive: 100 and 8192 pass, 99 and 8193 do not. The separator is a
    // lowercase 'x', so "540X960" is refused although both numbers are in range.
    const Case cases[] = {
        {"1080x1920", true, 1080, 1920}, {"100x8192", true, 100, 8192}, {"540x960", true, 540, 960},
        {"99x960", false, 0, 0},         {"540x8193", false, 0, 0},     {"540", false, 0, 0},
        {"540x", false, 0, 0},           {"x960", false, 0, 0},         {"540X960", false, 0, 0},
        {"-540x960", false, 0, 0},       {"540x960x2", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto parsed = ParseCommandLine({"--window", c.value}, error);
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.value;
        if (parsed) {
            EXPECT_EQ(parsed->windowWidth, c.width) << c.value;
            EXPECT_EQ(parsed->windowHeight, c.height) << c.value;
        } else {
            // A bad format and a number out of range give the same message, which quotes the value
            // as typed.
            EXPECT_EQ(error, std::string("--window needs WIDTHxHEIGHT, each from 100 to 8192, not \"") +
                                 c.value + "\"");
        }
    }
    std::string error;
    auto plain = ParseCommandLine({}, error);
    // ASSERT ends the test here on failure, so the lines below never read an empty result.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->windowWidth, 540);
    EXPECT_EQ(plain->windowHeight, 960);
}

// Checks that the four counts land in the insets in the order given, and that a wrong count,
// separator or range is refused.
TEST_F(CommandLineTest, SafeAreasAreFourPixelCountsInRange) {
    struct Case {
        const char* value;
        bool accepted;
        engine::SafeInsets insets;
    };
    // 4096 is the largest count accepted and 4097 is refused. Blanks, empty fields and a trailing
    // comma are refused too, so "0, 88,0,34" fails over its one space.
    const Case cases[] = {
        {"0,88,0,34", true, {0, 88, 0, 34}},
        {"44,0,44,21", true, {44, 0, 44, 21}},  // a landscape notch on both sides
        {"0,0,0,0", true, {}},
        {"4096,4096,4096,4096", true, {4096, 4096, 4096, 4096}},
        {"0,88,0", false, {}},
        {"0,88,0,34,1", false, {}},
        {"0,-88,0,34", false, {}},
        {"0,88,0,4097", false, {}},
        {"0;88;0;34", false, {}},
        {"0,,0,34", false, {}},
        {"0, 88,0,34", false, {}},
        {"0,88,0,34,", false, {}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto parsed = ParseCommandLine({"--safe-area", c.value}, error);
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.value;
        // Only the start of the message is compared, so the wording after the list of sides may
        // change without breaking this test.
        if (parsed)
            EXPECT_EQ(parsed->safeArea, c.insets) << c.value;
        else
            EXPECT_NE(error.find("--safe-area needs LEFT,TOP,RIGHT,BOTTOM"), std::string::npos) << error;
    }
    std::string error;
    auto plain = ParseCommandLine({}, error);
    ASSERT_TRUE(plain);
    // Without the option the insets equal a default-constructed value, the same result as
    // "0,0,0,0" in the table.
    EXPECT_EQ(plain->safeArea, engine::SafeInsets{});
}

}  // namespace
}  // namespace brisvane
