#include "tools/savetool/SaveTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "HeadlessApp.h"
#include "engine/serial/Base64.h"
#include "engine/storage/Preferences.h"
#include "game/progress/GameData.h"

namespace brisvane {
namespace {

std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(BRISVANE_FIXTURES_DIR) + "/nrbf/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SaveTool : public ::testing::Test {
protected:
    SaveTool() : _dir(engine::test::MakeTempFolder("brisvane-savetool")) {}
    ~SaveTool() override { std::filesystem::remove_all(_dir); }

    struct Result {
        int status;
        std::string out, err;
    };
    Result Run(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"--data-dir", _dir});
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = savetool::Run(args, in, out, err);
        return {status, out.str(), err.str()};
    }
    // The stored record's text, read with the tool's own store closed.
    std::string Stored() {
        engine::Preferences prefs(_dir + "/prefs.db");
        return prefs.GetString(GameData::kGameDataKey, "");
    }

    std::string _dir;
};

TEST_F(SaveTool, ResetThenShowPrintsTheFirstLaunchRecord) {
    ASSERT_EQ(Run({"reset"}).status, 0);
    // The fresh record is, byte for byte, the first reference record.
    std::string seed0 = FixtureText("record-seed0.b64");
    while (!seed0.empty() && seed0.back() == '\n') seed0.pop_back();
    EXPECT_EQ(Stored(), seed0);

    const Result shown = Run({"show"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto j = nlohmann::json::parse(shown.out);
    EXPECT_EQ(j["_costumeNum"], 1);
    EXPECT_EQ(j["_reviewTiming"], 1);
    EXPECT_EQ(j["_costume"].size(), 33u);
    EXPECT_EQ(j["_costume"]["2"]["isUnlockCostume"], true);
    EXPECT_EQ(j["_costume"]["32"]["costumeType"], 2);
    EXPECT_EQ(j["_costume"]["32"]["isConditionalCostume"], true);
    // Field order as in the record.
    EXPECT_LT(shown.out.find("\"_currentCostume\""), shown.out.find("\"_costume\""));
    EXPECT_LT(shown.out.find("\"_coin\""), shown.out.find("\"_reviewTiming\""));
}

TEST_F(SaveTool, ExportAndImportMoveARecordBetweenFolders) {
    std::string seed1 = FixtureText("record-seed1.b64");
    // Import takes a file with a trailing line end, as an editor leaves it.
    const std::string file = _dir + "/backup.txt";
    std::ofstream(file) << seed1;
    ASSERT_EQ(Run({"import", file}).status, 0);
    const Result exported = Run({"export"});
    ASSERT_EQ(exported.status, 0);
    EXPECT_EQ(exported.out, seed1);
    const auto j = nlohmann::json::parse(Run({"show"}).out);
    EXPECT_EQ(j["_coin"], 6250);
    EXPECT_EQ(j["_currentCostume"], 29);

    ASSERT_EQ(Run({"reset"}).status, 0);
    ASSERT_EQ(Run({"import", "-"}, exported.out).status, 0);
    EXPECT_EQ(Stored() + "\n", seed1);
}

TEST_F(SaveTool, ImportRefusesAnythingButAPlayerRecord) {
    ASSERT_EQ(Run({"reset"}).status, 0);
    const std::string before = Stored();
    const std::string refused[] = {
        "",
        "hello",
        engine::serial::Base64::Encode(std::vector<std::uint8_t>(40, 7)),
        "AAEAAAD/////AQAAAAAAAAAGAQAAAAJoaQs=",  // a valid stream of another object
        FixtureText("record-seed0.b64").substr(0, 400),
    };
    for (const std::string& text : refused) {
        const Result r = Run({"import", "-"}, text);
        EXPECT_EQ(r.status, 1) << text;
        EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
        EXPECT_EQ(Stored(), before);
    }
    EXPECT_EQ(Run({"import", _dir + "/missing"}).status, 1);
}

TEST_F(SaveTool, PreferencesCanBeListedReadAndWritten) {
    EXPECT_EQ(Run({"prefs", "set", "ComboCount", "12", "--int"}).status, 0);
    EXPECT_EQ(Run({"prefs", "set", "--text", "UserLogInOut", "LogOut"}).status, 0);
    EXPECT_EQ(Run({"prefs", "get", "ComboCount"}).out, "12\n");
    EXPECT_EQ(Run({"prefs", "get", "UserLogInOut"}).out, "LogOut\n");
    EXPECT_EQ(Run({"prefs", "list"}).out, "ComboCount\tint\t12\nUserLogInOut\ttext\tLogOut\n");
    EXPECT_EQ(Run({"prefs", "get", "Nothing"}).status, 1);
    EXPECT_EQ(Run({"prefs", "set", "ComboCount", "12x", "--int"}).status, 1);
    EXPECT_EQ(Run({"prefs", "set", "ComboCount", "99999999999", "--int"}).status, 1);
    EXPECT_EQ(Run({"prefs", "set", "ComboCount", "12"}).status, 2);
    EXPECT_EQ(Run({"prefs", "get", "ComboCount"}).out, "12\n");
}

TEST_F(SaveTool, ReportsMissingAndUnreadableRecords) {
    EXPECT_EQ(Run({"show"}).status, 1);
    EXPECT_EQ(Run({"export"}).status, 1);
    ASSERT_EQ(Run({"prefs", "set", "GameData", "garbage", "--text"}).status, 0);
    const Result r = Run({"show"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos);
    EXPECT_EQ(Run({"frobnicate"}).status, 2);
    EXPECT_EQ(Run({}).status, 2);
}

TEST_F(SaveTool, TheProgramRunsOnItsOwn) {
    const std::string cmd = std::string(SAVETOOL_PROGRAM) + " --data-dir '" + _dir +
                            "' reset >/dev/null && " + SAVETOOL_PROGRAM + " --data-dir '" + _dir +
                            "' export > '" + _dir + "/out.txt'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(_dir + "/out.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, Stored());
}

}  // namespace
}  // namespace brisvane
