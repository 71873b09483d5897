// Preferences on SQLite: round trip, reopen, a killed writer, a damaged file, hostile keys.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "HeadlessApp.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

using namespace engine;

namespace {
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::MakeTempFolder("brisvane-prefs");
        path = folder + "/prefs.db";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder, path;
};
}  // namespace

TEST_F(PreferencesTest, ValuesRoundTripAndSurviveReopening) {
    {
        Preferences p(path);
        EXPECT_EQ(p.GetInt("missing", 7), 7);
        EXPECT_EQ(p.GetString("missing", "def"), "def");
        p.SetInt("Coins", 250);
        p.SetString("GameData", "AAEAAAD/////");
        p.SetString("Quote'); DROP TABLE prefs; --", "it's \"fine\"");
        p.SetInt("Gone", 1);
        p.DeleteKey("Gone");
        EXPECT_TRUE(p.HasKey("Coins"));
        EXPECT_FALSE(p.HasKey("Gone"));
        EXPECT_EQ(p.GetString("Coins", "x"), "x");  // an int is not a text
        p.Save();
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("Coins"), 250);
    EXPECT_EQ(p.GetString("GameData"), "AAEAAAD/////");
    EXPECT_EQ(p.GetString("Quote'); DROP TABLE prefs; --"), "it's \"fine\"");
    EXPECT_FALSE(p.HasKey("Gone"));
    p.DeleteAll();
    p.Save();
    EXPECT_TRUE(Preferences(path).List().empty());
}

TEST_F(PreferencesTest, NothingSavedIsLostWhenTheProcessIsKilled) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        Preferences p(path);
        for (int i = 0;; ++i) {
            p.SetInt("k" + std::to_string(i), i);
            p.SetString("t" + std::to_string(i), std::string(200, 'x'));
            p.Save();
            if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
            p.SetInt("unsaved" + std::to_string(i), i);  // in flight when the kill lands
        }
    }
    close(pipefd[1]);
    int last = -1, n = 0;
    while (n < 200 && read(pipefd[0], &last, sizeof last) == sizeof last) ++n;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipefd[0]);
    ASSERT_GE(last, 150);

    LogCapture log;
    Preferences p(path);
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(p.GetInt("k" + std::to_string(i), -1), i) << "saved value " << i << " lost";
        ASSERT_EQ(p.GetString("t" + std::to_string(i)).size(), 200u);
    }
    EXPECT_FALSE(log.ContainsFragment("damaged"));
}

TEST_F(PreferencesTest, DamagedFileIsMovedAsideAndReported) {
    {
        std::ofstream f(path, std::ios::binary);
        f << "this is not a database, just bytes that someone wrote over it";
    }
    LogCapture log;
    Preferences p(path);
    EXPECT_TRUE(log.ContainsFragment("damaged database moved aside to " + path + ".damaged-"));
    p.SetInt("fresh", 1);
    p.Save();
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) {
            ++aside;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(text.find("just bytes"), std::string::npos);  // kept as it was
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Preferences(path).GetInt("fresh"), 1);
}
