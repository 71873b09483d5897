/*
 * Pins the game's enumeration numbers, tuning values, tables and storage keys to literal values,
 * so that a changed definition fails here before a stored record or a table index is misread.
 * Enumerations go through MEMBER rows, which pair a name with its compiled and its expected
 * number, and ExpectNumbers compares the two. Constants mostly sit in local tables of name, actual
 * and expected value that a loop walks. The account identifiers have no literals here: they are
 * checked for being present, distinct and readable as text. The tests share no state and can run
 * in any order.
 */
#include "game/common/Constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/common/Enums.h"

namespace brisvane {
namespace {

// One enumeration member: its name, the number the build gives it and the number the game fixes.
struct Member {
    const char* name;
    int actual;
    int expected;
};

// Builds the row from a single token: the # operator turns it into the printed name and the cast
// reads the number of the same enumerator, so the two cannot drift apart. Renaming or removing an
// enumerator breaks the build here.
#define MEMBER(ENUM, NAME, VALUE)                           \
    Member {                                                \
#NAME, static_cast < int>(Enums::ENUM::NAME), VALUE \
    }

// A wrong number does not end the loop, so one run reports all wrong rows, each with its
// enumeration and member name. Enumerators that are not listed go unnoticed; a new one needs its
// own row.
void ExpectNumbers(const char* enumeration, const std::vector<Member>& members) {
    for (const Member& m : members) EXPECT_EQ(m.actual, m.expected) << enumeration << "::" << m.name;
}

// The saved record and the tables indexed by these numbers need exactly 32-bit signed storage.
TEST(Enums, EveryEnumerationIsAThirtyTwoBitSignedInteger) {
    // The extra parentheses are required: without them the preprocessor would take the comma
    // between the template arguments for a separator of macro arguments.
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::BLOCK_TYPE>, std::int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::BLOCK_ITEM>, std::int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::MONSTER_TYPE>, std::int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::CHAPTER>, std::int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::COSTUME>, std::int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::COSTUME_TYPE>, std::int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::REVIEW_TIMING>, std::int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::LOG_IN_TYPE>, std::int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<Enums::GAME_MODE>, std::int32_t>));
}

TEST(Enums, SmallEnumerationsHaveTheirFixedNumbers) {
    // The numbers are written out instead of being derived, so inserting a member in the middle,
    // which shifts those after it, fails here.
    ExpectNumbers("BLOCK_TYPE", {MEMBER(BLOCK_TYPE, StartBlock, 0), MEMBER(BLOCK_TYPE, NormalBlock, 1),
                                 MEMBER(BLOCK_TYPE, BossBlock, 2), MEMBER(BLOCK_TYPE, ConnectBlock, 3)});
    ExpectNumbers("BLOCK_ITEM", {MEMBER(BLOCK_ITEM, None, 0), MEMBER(BLOCK_ITEM, BlockCoin, 1),
                                 MEMBER(BLOCK_ITEM, BlockHeart, 2), MEMBER(BLOCK_ITEM, BlockMonster, 3)});
    ExpectNumbers("MONSTER_TYPE", {MEMBER(MONSTER_TYPE, None, 0), MEMBER(MONSTER_TYPE, NormalMonster, 1),
                                   MEMBER(MONSTER_TYPE, BossMonster, 2)});
    ExpectNumbers("CHAPTER", {MEMBER(CHAPTER, Chapter1, 0), MEMBER(CHAPTER, Chapter2, 1),
                              MEMBER(CHAPTER, Chapter3, 2), MEMBER(CHAPTER, Chapter4, 3)});
    ExpectNumbers("COSTUME_TYPE", {MEMBER(COSTUME_TYPE, Normal, 0), MEMBER(COSTUME_TYPE, Rare, 1),
                                   MEMBER(COSTUME_TYPE, Epic, 2)});
    ExpectNumbers("REVIEW_TIMING",
                  {MEMBER(REVIEW_TIMING, NONE, 0), MEMBER(REVIEW_TIMING, FIRST_GACHA_PLAY, 1),
                   MEMBER(REVIEW_TIMING, BEST_SCORE, 2)});
    ExpectNumbers("LOG_IN_TYPE", {MEMBER(LOG_IN_TYPE, None, 0), MEMBER(LOG_IN_TYPE, SocialLogIn, 1),
                                  MEMBER(LOG_IN_TYPE, Guest, 2)});
    ExpectNumbers("GAME_MODE", {MEMBER(GAME_MODE, NormalMode, 0), MEMBER(GAME_MODE, BonusMode, 1)});
}

// A costume's number is its place in the hero's costume list and is written into the saved record, so
// every member keeps its number; Count closes the list.
TEST(Enums, CostumesAreNumberedInListOrderAndCountClosesTheList) {
    const std::vector<Member> costumes = {
        MEMBER(COSTUME, Normal, 0),
        MEMBER(COSTUME, Elf, 1),
        MEMBER(COSTUME, Escort, 2),
        MEMBER(COSTUME, Mermaid, 3),
        MEMBER(COSTUME, Mermaid_Sis, 4),
        MEMBER(COSTUME, Prince, 5),
        MEMBER(COSTUME, Witch, 6),
        MEMBER(COSTUME, King, 7),
        MEMBER(COSTUME, Tailor, 8),
        MEMBER(COSTUME, Princess_Eliza, 9),
        MEMBER(COSTUME, Prince_Swan, 10),
        MEMBER(COSTUME, Archbishop, 11),
        MEMBER(COSTUME, LittleSwan, 12),
        MEMBER(COSTUME, Duckling, 13),
        MEMBER(COSTUME, Duck, 14),
        MEMBER(COSTUME, RedShoes, 15),
        MEMBER(COSTUME, Gerda, 16),
        MEMBER(COSTUME, Kay, 17),
        MEMBER(COSTUME, SnowQueen, 18),
        MEMBER(COSTUME, LittleMatchgirl, 19),
        MEMBER(COSTUME, Matches, 20),
        MEMBER(COSTUME, Snowman, 21),
        MEMBER(COSTUME, Cupid, 22),
        MEMBER(COSTUME, Rabbit, 23),
        MEMBER(COSTUME, Turtle, 24),
        MEMBER(COSTUME, Shepherboy, 25),
        MEMBER(COSTUME, Sheep, 26),
        MEMBER(COSTUME, Wolf, 27),
        MEMBER(COSTUME, Ant, 28),
        MEMBER(COSTUME, Grasshopper, 29),
        MEMBER(COSTUME, Talvorn, 30),
        MEMBER(COSTUME, Dolmen, 31),
        MEMBER(COSTUME, PipwenPrincess, 32),
    };
    // Checked first, so that a forgotten or doubled row is reported as a wrong length before the
    // numbers are compared.
    ASSERT_EQ(costumes.size(), 33u);
    ExpectNumbers("COSTUME", costumes);
    // The rows above are the list itself: row i is costume i.
    for (size_t i = 0; i < costumes.size(); ++i) EXPECT_EQ(costumes[i].expected, static_cast<int>(i));
    // Count has to be one more than the last costume, 32 + 1, and so equals the number of rows
    // above. A new costume goes directly before it, and both this number and the list grow by one.
    EXPECT_EQ(static_cast<int>(Enums::COSTUME::Count), 33);
}

#undef MEMBER

TEST(Constants, ScalarTuningValues) {
    const struct {
        const char* name;
        float actual, expected;
    } floats[] = {
        {"_powerUpValue", Constants::_powerUpValue, 0.1f},
        {"_maxPowerValue", Constants::_maxPowerValue, 25.0f},
        {"_gravity", Constants::_gravity, -22.0f},
        {"_fixedYValue", Constants::_fixedYValue, 15.0f},
    };
    // Exact comparison is right even for 0.1, which a float cannot hold exactly, because both
    // sides are the same literal rounded the same way.
    for (const auto& f : floats) EXPECT_EQ(f.actual, f.expected) << f.name;

    const struct {
        const char* name;
        int actual, expected;
    } ints[] = {
        {"_iBlockCount", Constants::_iBlockCount, 7},
        {"COSTUME_GACHA_PRICE", Constants::COSTUME_GACHA_PRICE, 200},
        {"COSTUME_OVERLAP_REWARD", Constants::COSTUME_OVERLAP_REWARD, 20},
        {"NormalCostumeGachaProbability", Constants::NormalCostumeGachaProbability, 75},
        {"RareCostumeGachaProbability", Constants::RareCostumeGachaProbability, 22},
        {"EpicCostumeGachaProbability", Constants::EpicCostumeGachaProbability, 3},
        {"AD_REWARD_MIN", Constants::AD_REWARD_MIN, 60},
        {"AD_REWARD_MAX", Constants::AD_REWARD_MAX, 90},
    };
    for (const auto& i : ints) EXPECT_EQ(i.actual, i.expected) << i.name;
}

// Copies an array of any length into a vector. Arrays of different lengths are different types and
// could not be compared at all; as vectors, a wrong length is an ordinary failure that prints both
// lists.
template <typename T, size_t N>
std::vector<T> All(const std::array<T, N>& a) {
    return {a.begin(), a.end()};
}

TEST(Constants, TablesHoldExactlyTheirEntries) {
    // Regular steps of 0.5 from 1.5 reach 9.0 at index 15. Then come 9.0, 5.0, 10.0 and 10.0, and
    // from 10.5 at index 20 the steps are regular again up to 15.0 at index 29.
    EXPECT_EQ(All(Constants::_blockDistances),
              (std::vector<float>{1.5f,  2.0f,  2.5f,  3.0f,  3.5f,  4.0f,  4.5f,  5.0f,  5.5f,  6.0f,
                                  6.5f,  7.0f,  7.5f,  8.0f,  8.5f,  9.0f,  9.0f,  5.0f,  10.0f, 10.0f,
                                  10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, 13.5f, 14.0f, 14.5f, 15.0f}));
    const struct {
        const char* name;
        std::vector<int> actual, expected;
    } tables[] = {
        {"_bossBlockCount", All(Constants::_bossBlockCount), {25, 30, 45}},
        {"_bossHealth", All(Constants::_bossHealth), {3, 4, 5, 6}},
        {"_idleEffectHeroNumber",
         All(Constants::_idleEffectHeroNumber),
         {2, 3, 4, 6, 7, 10, 12, 15, 17, 18, 20, 22, 23, 25, 27, 29, 32, 35, 36, 37, 42, 43, 48, 50, 51}},
        {"_bonusStage", All(Constants::_bonusStage), {70, 140, 210, 280, 350, 500}},
    };
    // Vectors are equal only with the same length, order and values, so an added, dropped or
    // swapped entry fails too.
    for (const auto& t : tables) EXPECT_EQ(t.actual, t.expected) << t.name;
}

TEST(Constants, StorageNamesAndPreferenceKeys) {
    // string_view compares the characters. With plain character pointers EXPECT_EQ would compare
    // addresses, and equal texts could fail.
    const struct {
        const char* name;
        std::string_view actual, expected;
    } texts[] = {
        {"AOS_CloudFileName", Constants::AOS_CloudFileName, "BrisvaneData"},
        {"IOS_CloudFileName", Constants::IOS_CloudFileName, "BrisvaneData"},
        {"PlayerPrefLogInKey", Constants::PlayerPrefLogInKey, "UserLogInOut"},
        {"PlayerPrefLogInValue", Constants::PlayerPrefLogInValue, "LogIn"},
        {"PlayerPrefLogOutValue", Constants::PlayerPrefLogOutValue, "LogOut"},
        {"PlayerPrefDailyGiftTimeKey", Constants::PlayerPrefDailyGiftTimeKey, "DailyGiftKey"},
        {"PlayerPrefAdGiftTimeKey", Constants::PlayerPrefAdGiftTimeKey, "AdRewardKey"},
        {"PlayerprefAchievement_FirstTravel", Constants::PlayerprefAchievement_FirstTravel,
         "Achievement_FirstTravel"},
        {"PlayerprefAchievement_FirstSeed", Constants::PlayerprefAchievement_FirstSeed,
         "Achievement_FirstSeed"},
        {"PlayerprefAchievement_CoinRoad", Constants::PlayerprefAchievement_CoinRoad, "Achievement_CoinRoad"},
        {"PlayerprefAchievement_CollectMaster", Constants::PlayerprefAchievement_CollectMaster,
         "Achievement_CollectMaster"},
        {"PlayerprefAchievement_Toad", Constants::PlayerprefAchievement_Toad, "Achievement_Toad"},
        {"PlayerprefAchievement_Beetle", Constants::PlayerprefAchievement_Beetle, "Achievement_Beetle"},
        {"PlayerprefAchievement_Spider", Constants::PlayerprefAchievement_Spider, "Achievement_Spider"},
    };
    // These texts name data that is already stored. A value saved under the old key is not found
    // under a changed one, so a key must keep its exact spelling.
    for (const auto& t : texts) EXPECT_EQ(t.actual, t.expected) << t.name;
}

TEST(Constants, DistanceTableIsStoredExactlyAsTabled) {
    // Fatal, because the lines below index up to 29 and would read past the end of a shorter
    // table.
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
        // The steps into entries 16 to 19 are 0, -4, 5 and 0, so the rule cannot hold there; these
        // entries are fixed one by one above.
        if (i >= 16 && i <= 20) continue;
        // Multiples of one half are exact in a float, so the difference is exactly 0.5 and needs
        // no tolerance.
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
    // Looks for the number 32 in the list; reaching end() would mean that the last costume is
    // missing from it.
    EXPECT_NE(std::find(idle.begin(), idle.end(), static_cast<int>(Enums::COSTUME::PipwenPrincess)),
              idle.end());
    // The three chances are percentages that have to make a whole: 75 + 22 + 3. Raising one means
    // lowering another by as much.
    EXPECT_EQ(Constants::NormalCostumeGachaProbability + Constants::RareCostumeGachaProbability +
                  Constants::EpicCostumeGachaProbability,
              100);
}

TEST(Constants, AccountIdentifiersComeFromTheSettingsAsset) {
    // Pointers to the constants themselves, so that the loop can print the key of the identifier
    // that fails. A new identifier is covered only once it is added here.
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
        // insert() reports false in second when the value is already in the set, so the message
        // names the later of two equal identifiers.
        EXPECT_TRUE(seen.insert(id->Value()).second) << id->Key() << " repeats another identifier";
    }
    // Uses the implicit conversion, which must give the same text as Value(). A string_view does
    // not own its characters, so it is good only as long as the string behind it lives.
    const std::string_view view = Constants::TALVORN_BUNDLE_ID;
    EXPECT_EQ(view, Constants::TALVORN_BUNDLE_ID.Value());
}

}  // namespace
}  // namespace brisvane
