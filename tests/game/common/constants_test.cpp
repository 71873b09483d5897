#include "game/common/Constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/common/Enums.h"

namespace brisvane {
namespace {

TEST(Constants, DistanceTableIsStoredExactlyAsTabled) {
    ASSERT_EQ(Constants::_blockDistances.size(), 30u);
    EXPECT_EQ(Constants::_blockDistances[0], 1.5f);
    EXPECT_EQ(Constants::_blockDistances[15], 9.0f);
    EXPECT_EQ(Constants::_blockDistances[16], 9.0f);
    EXPECT_EQ(Constants::_blockDistances[17], 5.0f);
    EXPECT_EQ(Constants::_blockDistances[18], 10.0f);
    EXPECT_EQ(Constants::_blockDistances[19], 10.0f);
    EXPECT_EQ(Constants::_blockDistances[29], 15.0f);
    // Apart from the three odd entries the table climbs by half a unit.
    for (int i = 1; i < 30; ++i) {
        if (i >= 16 && i <= 20) continue;
        EXPECT_EQ(Constants::_blockDistances[i] - Constants::_blockDistances[i - 1], 0.5f) << i;
    }
}

TEST(Constants, NumberingThatStoredRecordsAndTablesRelyOn) {
    EXPECT_EQ(static_cast<int>(Enums::COSTUME::Count), 33);
    EXPECT_EQ(static_cast<int>(Enums::COSTUME::Grasshopper), 29);
    EXPECT_EQ(static_cast<int>(Enums::COSTUME::Talvorn), 30);
    EXPECT_EQ(static_cast<int>(Enums::COSTUME::PipwenPrincess), 32);
    EXPECT_EQ(static_cast<int>(Enums::REVIEW_TIMING::FIRST_GACHA_PLAY), 1);
    EXPECT_EQ(static_cast<int>(Enums::COSTUME_TYPE::Epic), 2);
    EXPECT_EQ(static_cast<int>(Enums::CHAPTER::Chapter4), 3);
    EXPECT_EQ(static_cast<int>(Enums::BLOCK_TYPE::ConnectBlock), 3);
    EXPECT_EQ(static_cast<int>(Enums::BLOCK_ITEM::BlockMonster), 3);
    EXPECT_EQ(Constants::_bossHealth.size(), 4u);
    EXPECT_EQ(Constants::_bossBlockCount[2], 45);
    EXPECT_EQ(Constants::_bonusStage.back(), 500);
    const auto& idle = Constants::_idleEffectHeroNumber;
    EXPECT_NE(std::find(idle.begin(), idle.end(), static_cast<int>(Enums::COSTUME::PipwenPrincess)),
              idle.end());
    EXPECT_EQ(Constants::NormalCostumeGachaProbability + Constants::RareCostumeGachaProbability +
                  Constants::EpicCostumeGachaProbability,
              100);
}

TEST(Constants, AccountIdentifiersComeFromTheSettingsAsset) {
    const ConfiguredIdentifier* ids[] = {
        &Constants::LeaderboardID,
        &Constants::Achievement_FirstTravel,
        &Constants::Achievement_FirstSeed,
        &Constants::Achievement_CoinRoad,
        &Constants::Achievement_CollectMaster,
        &Constants::Achievement_Toad,
        &Constants::Achievement_Beetle,
        &Constants::Achievement_Spider,
        &Constants::TALVORN_BUNDLE_ID,
        &Constants::MIRELLE_BUNDLE_ID,
    };
    std::set<std::string> seen;
    for (const auto* id : ids) {
        EXPECT_FALSE(id->Value().empty()) << id->Key();
        EXPECT_TRUE(seen.insert(id->Value()).second) << id->Key() << " repeats another identifier";
    }
    const std::string_view view = Constants::TALVORN_BUNDLE_ID;
    EXPECT_EQ(view, Constants::TALVORN_BUNDLE_ID.Value());
}

}  // namespace
}  // namespace brisvane
