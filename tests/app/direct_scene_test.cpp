// A scene opened directly (--scene) plays on the player's stored record rather than a fresh one.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HeadlessApp.h"
#include "engine/storage/Preferences.h"
#include "game/progress/GameData.h"

namespace brisvane {
namespace {

const std::string kGame = std::string(BRISVANE_BIN_DIR) + "/app/brisvane";

int RunBonusStage(const std::string& folder) {
    const std::string cmd =
        "'" + kGame +
        "' --headless --no-intro-waits --scene BonusScene --autoplay --seed 4 --frames 1100"
        " --data-dir '" +
        folder + "' >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int StoredCoins(const std::string& folder) {
    engine::Preferences::OpenShared(folder + "/prefs.db");
    GameData::Initialize();
    GameData::LoadData();
    const int coins = GameData::PlayerStatCoin();
    engine::Preferences::CloseShared();
    return coins;
}

// The same stage played twice adds its coins twice: the second run saved onto the first run's record.
TEST(DirectScene, TheBonusStageAddsToTheStoredRecord) {
    const std::string folder = engine::test::MakeTempFolder("brisvane-direct-scene");
    ASSERT_EQ(RunBonusStage(folder), 0);
    const int once = StoredCoins(folder);
    ASSERT_GT(once, 0) << "the bot takes coins in the stage";
    ASSERT_EQ(RunBonusStage(folder), 0);
    EXPECT_EQ(StoredCoins(folder), 2 * once);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brisvane
