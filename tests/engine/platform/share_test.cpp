// The desktop share layer: the picture is kept in the pictures folder under the name asked for and opened
// in the desktop's handler as one argument; a missing picture or handler is a log line, not a failure.
// The installed-app check looks for the app's desktop entry.

#include "engine/platform/Share.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "engine/platform/Opener.h"

namespace {

namespace fs = std::filesystem;
using engine::Opener;
using engine::Share;

// The stream is a temporary, so it is flushed and closed when the statement ends and the text can
// be read back at once.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
// A file that cannot be opened reads as an empty string, so comparing the result with "png bytes"
// also proves that the file exists.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own picture and pictures folder below root, and a launcher that records
// argument vectors instead of starting a program. The environment and the handler are
// process-wide, so whatever a test changes has to be put back.
class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::test::MakeTempFolder("brisvane-share");
        // Nothing here creates this folder, so the first share has to. The space in its name would
        // show up a path that was split into two arguments.
        pictures = root + "/Pictures Folder";
        picture = root + "/ScreenShot.png";
        WriteText(picture, "png bytes");
        // getenv may return null, which a std::string cannot be built from. The value is copied
        // because a later setenv can invalidate the pointer.
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        // The lambda holds this, so it must not outlive the fixture; TearDown drops it through
        // ResetHandler.
        Opener::SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        Opener::ResetHandler();
        unsetenv("XDG_PICTURES_DIR");
        setenv("HOME", savedHome.c_str(), 1);
        Share::SetApplicationFolders({});
        fs::remove_all(root);
    }
    Share::Request Request(std::string savedName) const {
        Share::Request r;
        r.filePath = picture;
        r.savedName = std::move(savedName);
        return r;
    }

    engine::test::HeadlessApp app;
    std::string root, pictures, picture, savedHome;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(ShareTest, KeepsACopyUnderTheNameAskedForAndOpensIt) {
    EXPECT_EQ(Share::ShareImage(Request("Brisvane_2026-12-24_01-06-31_128.png")), Share::Result::Shared);
    const std::string kept = pictures + "/Brisvane_2026-12-24_01-06-31_128.png";
    EXPECT_EQ(Share::LastKept(), kept);
    EXPECT_EQ(ReadText(kept), "png bytes");
    // ASSERT ends the test here if nothing was launched, before launched[0] would read past the
    // end.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", kept})) << "the path is one argument";

    // The same name again: a new file beside the first, never over it.
    EXPECT_EQ(Share::ShareImage(Request("Brisvane_2026-12-24_01-06-31_128.png")), Share::Result::Shared);
    // The counter goes before the extension, so the second copy is still a .png.
    EXPECT_EQ(Share::LastKept(), pictures + "/Brisvane_2026-12-24_01-06-31_128-2.png");
    EXPECT_EQ(ReadText(kept), "png bytes");
}

TEST_F(ShareTest, ANameThatIsNotAPlainFileNameFallsBackToThePicturesOwn) {
    for (const char* name : {"", "../outside.png", "a/b.png", "..", "line\nbreak.png"}) {
        // Every name in the list falls back to ScreenShot.png. Without an empty start the second
        // pass would find that name taken and get a numbered one instead.
        fs::remove_all(pictures);
        EXPECT_EQ(Share::ShareImage(Request(name)), Share::Result::Shared) << name;
        EXPECT_EQ(Share::LastKept(), pictures + "/ScreenShot.png") << name;
    }
    // Joined to the pictures folder unchecked, "../outside.png" would land directly in root.
    EXPECT_FALSE(fs::exists(root + "/outside.png"));
}

TEST_F(ShareTest, ThePicturesFolderIsTheEnvironmentsWhenAbsoluteElseTheHomesPictures) {
    // PicturesFolder falls back to HOME, so pointing it at root makes the expected root +
    // "/Pictures" independent of the user running the test. TearDown restores it.
    setenv("HOME", root.c_str(), 1);
    struct Case {
        const char* xdg;  // nullptr: unset
        std::string folder;
    } cases[] = {
        {"/srv/pictures", "/srv/pictures"},
        {nullptr, root + "/Pictures"},
        {"", root + "/Pictures"},
        {"relative/pictures", root + "/Pictures"},
    };
    for (const Case& c : cases) {
        // setenv cannot express "unset", so the null case takes unsetenv; the empty string is a
        // separate case with the same result.
        if (c.xdg)
            setenv("XDG_PICTURES_DIR", c.xdg, 1);
        else
            unsetenv("XDG_PICTURES_DIR");
        EXPECT_EQ(Share::PicturesFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST_F(ShareTest, NoPictureOrNoHandlerIsALogLineAndAKnownOutcome) {
    Share::Request missing = Request("x.png");
    missing.filePath = root + "/none.png";
    EXPECT_EQ(Share::ShareImage(missing), Share::Result::NoPicture);
    EXPECT_TRUE(app.Log().Contains("Share: no picture at \"" + root + "/none.png\", nothing shared"));
    EXPECT_TRUE(launched.empty());

    // The recording launcher answers true to everything, so it is dropped before a handler that
    // does not exist is named.
    Opener::ResetHandler();
    Opener::SetHandler({"/nonexistent/brisvane-picture-viewer"});
    EXPECT_EQ(Share::ShareImage(Request("kept.png")), Share::Result::NoHandler);
    EXPECT_TRUE(app.Log().Contains("Share: no desktop handler to show the picture; it stays at " + pictures +
                                   "/kept.png"));
    EXPECT_EQ(ReadText(pictures + "/kept.png"), "png bytes") << "the copy is kept all the same";

    // A pictures folder that cannot be made: nothing kept, nothing opened.
    WriteText(root + "/plain-file", "");
    // A regular file cannot have children, so making "sub" fails whatever rights the test runs
    // with.
    setenv("XDG_PICTURES_DIR", (root + "/plain-file/sub").c_str(), 1);
    EXPECT_EQ(Share::ShareImage(Request("kept.png")), Share::Result::NotKept);
    EXPECT_TRUE(app.Log().ContainsFragment("Share: cannot keep the picture in " + root + "/plain-file/sub"));
}

TEST_F(ShareTest, OpenFileTakesOnlyAbsolutePathsOfExistingFiles) {
    struct Case {
        std::string path;
        Opener::Result result;
    } cases[] = {
        {picture, Opener::Result::Opened},
        {"ScreenShot.png", Opener::Result::Refused},
        {"--help", Opener::Result::Refused},
        {root + "/none.png", Opener::Result::Refused},
        {root, Opener::Result::Refused},  // a folder
        {picture + "\n--x", Opener::Result::Refused},
    };
    for (const Case& c : cases) EXPECT_EQ(Opener::OpenFile(c.path), c.result) << c.path;
    // Six paths were tried and one launch recorded, so the refused ones never reached the
    // launcher.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", picture}));
}

TEST_F(ShareTest, AnAppIsInstalledWhenItsDesktopEntryIsInAnApplicationsFolder) {
    const std::string apps = root + "/applications";
    fs::create_directories(apps);
    WriteText(apps + "/com.example.talvorn.desktop", "[Desktop Entry]\n");
    // The missing folder comes first, so the search has to carry on past it to find the entry.
    Share::SetApplicationFolders({root + "/missing", apps});
    struct Case {
        const char* id;
        // A well-formed identifier without an entry is simply not installed and leaves error
        // empty; only a malformed one sets it. "../applications/com.example.talvorn" would lead
        // back to the real entry, so it is the check on the identifier that turns it down.
        bool installed, error;
    } cases[] = {
        {"com.example.talvorn", true, false},
        {"com.example.other", false, false},
        {"com.example.TALVORN", false, false},  // identifiers are exact
        {"", false, true},
        {"../applications/com.example.talvorn", false, true},
        {"a/b", false, true},
        {"com example", false, true},
        {".hidden", false, true},
        {"com..example", false, true},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from one case cannot count for the next.
        std::string error;
        EXPECT_EQ(Share::IsAppInstalled(c.id, error), c.installed) << c.id;
        EXPECT_EQ(!error.empty(), c.error) << c.id << ": " << error;
    }
}

TEST_F(ShareTest, TheApplicationsFoldersComeFromTheDataFolders) {
    setenv("XDG_DATA_HOME", (root + "/home-data").c_str(), 1);
    // Splits at the colons into "/opt/share", "", "relative" and "/usr/share". The empty and
    // relative parts are dropped, and the other two follow the home data folder in their given
    // order.
    setenv("XDG_DATA_DIRS", "/opt/share::relative:/usr/share", 1);
    EXPECT_EQ(Share::ApplicationFolders(),
              (std::vector<std::string>{root + "/home-data/applications", "/opt/share/applications",
                                        "/usr/share/applications"}));
    // TearDown does not cover these two variables. The check above is an EXPECT, so they are
    // cleared even when it fails.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
}

}  // namespace
