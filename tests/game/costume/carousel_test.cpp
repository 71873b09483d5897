// The carousel's arithmetic: which costume is centred, where a snap and a fling settle, which release is
// a fling; the gacha's draw: its pools, its tier shares over many draws and its repeat under one seed.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "game/costume/CostumeUIScrollController.h"
#include "game/costume/GachaDraw.h"
#include "game/progress/GameData.h"

namespace brisvane::test {
namespace {

using Carousel = CostumeUIScrollController;
using COSTUME = Enums::COSTUME;
using TIER = Enums::COSTUME_TYPE;

// The root's local X with costume i centred.
float At(int i) {
    // The root moves left as the index grows. With a gap of 2.25, costume 12 is centred at -27 and
    // the last one, 32, at -72.
    return -Carousel::COSTUME_GAP * static_cast<float>(i);
}

TEST(CarouselTest, SnapsToTheNearestCostumeHalvesUp) {
    // Dividing by the gap explains the rows: 3.3 / 2.25 is 1.47 and goes to 1, 3.4 / 2.25 is 1.51
    // and goes to 2. Exactly half, 1.125, goes up to 1. Positions beyond either end, such as 0.8
    // and -75, settle on costume 0 or 32.
    const struct {
        float x, target;
        int nearest;
    } cases[] = {
        {-3.3f, -2.25f, 1}, {-3.4f, -4.5f, 2}, {-1.124f, 0, 0}, {-1.125f, -2.25f, 1},  {0, 0, 0},
        {0.8f, 0, 0},       {-72, -72, 32},    {-75, -72, 32},  {-70.8f, -69.75f, 31}, {-71, -72, 32},
        {-27, -27, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Carousel::NearestIndex(c.x), c.nearest) << c.x;
        EXPECT_FLOAT_EQ(Carousel::SnapTarget(c.x), c.target) << c.x;
    }
}

TEST(CarouselTest, AFlingMovesFourCostumesOnAndStopsAtTheEnds) {
    // The step is four costumes, cut off at the ends: 30 + 4 stops at 32 and 2 - 4 stops at 0. The
    // rows 28 and 4 land on the ends exactly, 27 and 5 just inside them.
    const struct {
        int from;
        bool towardLeft;
        int to;
    } cases[] = {
        {10, true, 14}, {10, false, 6}, {30, true, 32}, {28, true, 32}, {27, true, 31},
        {2, false, 0},  {4, false, 0},  {5, false, 1},  {0, false, 0},  {32, true, 32},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Carousel::FlingTarget(At(c.from), c.towardLeft), At(c.to))
            << "from " << c.from << (c.towardLeft ? " left" : " right");
}

TEST(CarouselTest, OnlyAQuickSidewaysReleaseFlings) {
    // The hold must last from 0.2 to 0.5 seconds, both limits included, and the travel must be
    // more than 0.3 pixels either way. A travel of exactly 0.3 is no fling.
    const struct {
        float seconds, pixels;
        bool fling;
    } cases[] = {
        {0.1f, 200, false},  {0.19f, 200, false},  {0.2f, 200, true},  {0.35f, -200, true},
        {0.5f, 200, true},   {0.51f, 200, false},  {0.6f, 200, false}, {0.3f, 0.3f, false},
        {0.3f, 0.31f, true}, {0.3f, -0.31f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Carousel::IsFling(c.seconds, c.pixels), c.fling)
            << c.seconds << " s, " << c.pixels << " px";
}

TEST(CarouselTest, TheSelectedCostumeIsTheWholePartWithinTheCarousel) {
    // Unlike a snap, this cuts off the fraction: 2.2 / 2.25 is 0.98 and still gives 0. A position
    // right of the start counts by its size, so 3 / 2.25 = 1.33 gives 1, and -80 is held at 32.
    const struct {
        float x;
        int index;
    } cases[] = {{0, 0}, {-2.2f, 0}, {At(1), 1}, {At(12), 12}, {At(32), 32}, {-80, 32}, {3, 1}, {1, 0}};
    for (const auto& c : cases) EXPECT_EQ(Carousel::SelectedIndexAt(c.x), c.index) << c.x;
    // A tween's last step lands exactly on the costume, never a hair before it.
    for (int i = 0; i < Carousel::kCount; ++i)
        EXPECT_EQ(Carousel::SelectedIndexAt(Carousel::SnapTarget(At(i))), i);
}

class GachaDrawTest : public ::testing::Test {
protected:
    // The pools are built from the costume grades in the freshly initialised record, so the record
    // must exist before BuildPools reads it.
    void SetUp() override {
        GameData::Initialize();
        draw.BuildPools(GameData::PlayerStat()._costume);
    }
    GachaDraw draw;
};

TEST_F(GachaDrawTest, ThePoolsHoldTheOrdinaryCostumesByGrade) {
    const std::vector<COSTUME> normal = {COSTUME::Elf,
                                         COSTUME::Prince,
                                         COSTUME::Tailor,
                                         COSTUME::Princess_Eliza,
                                         COSTUME::Archbishop,
                                         COSTUME::Duckling,
                                         COSTUME::Duck,
                                         COSTUME::Gerda,
                                         COSTUME::LittleMatchgirl,
                                         COSTUME::Snowman,
                                         COSTUME::Rabbit,
                                         COSTUME::Turtle,
                                         COSTUME::Sheep,
                                         COSTUME::Wolf,
                                         COSTUME::Ant};
    const std::vector<COSTUME> rare = {COSTUME::Mermaid_Sis, COSTUME::Prince_Swan, COSTUME::LittleSwan,
                                       COSTUME::Kay,         COSTUME::Cupid,       COSTUME::Shepherboy,
                                       COSTUME::Grasshopper};
    const std::vector<COSTUME> epic = {COSTUME::Witch, COSTUME::RedShoes, COSTUME::SnowQueen,
                                       COSTUME::Matches};
    // Vectors compare in order, so this holds only for pools that have not been drawn from yet; a
    // draw may reorder them.
    EXPECT_EQ(draw.Pool(TIER::Normal), normal);
    EXPECT_EQ(draw.Pool(TIER::Rare), rare);
    EXPECT_EQ(draw.Pool(TIER::Epic), epic);
    // The rolls 0 to 74 are Normal, 75 to 96 Rare and 97 to 99 Epic: 75, 22 and 3 of the 100
    // values. The rows sit on both sides of each border.
    const struct {
        int roll;
        TIER tier;
    } rolls[] = {{0, TIER::Normal}, {74, TIER::Normal}, {75, TIER::Rare},
                 {96, TIER::Rare},  {97, TIER::Epic},   {99, TIER::Epic}};
    for (const auto& r : rolls) EXPECT_EQ(GachaDraw::TierOf(r.roll), r.tier) << r.roll;
}

TEST_F(GachaDrawTest, TiersAndCostumesComeOutInTheirSharesAndNoOtherCostumeEver) {
    // A set seed makes the run repeatable, so the statistical checks below give the same answer
    // each time.
    engine::Random::Seed(20261224);
    constexpr int kDraws = 40000;
    std::map<TIER, int> tiers;
    std::map<COSTUME, int> costumes;
    for (int i = 0; i < kDraws; ++i) {
        const GachaDraw::Result r = draw.Draw();
        ++tiers[r.tier];
        ++costumes[r.costume];
        const auto& pool = draw.Pool(r.tier);
        ASSERT_NE(std::find(pool.begin(), pool.end(), r.costume), pool.end()) << "drawn from its tier's pool";
    }
    // Within five standard deviations of each share: a fair draw fails this about once in three million.
    auto within = [&](int count, double share, const char* what) {
        // The spread is that of a yes-or-no count. For the Rare tier the mean is 8800 and sigma
        // about 82.8, so the count may stray by up to about 414.
        const double mean = kDraws * share, sigma = std::sqrt(kDraws * share * (1 - share));
        EXPECT_LT(std::fabs(count - mean), 5 * sigma) << what << ": " << count << " of " << kDraws;
    };
    within(tiers[TIER::Normal], 0.75, "Normal tier");
    within(tiers[TIER::Rare], 0.22, "Rare tier");
    within(tiers[TIER::Epic], 0.03, "Epic tier");
    for (TIER t : {TIER::Normal, TIER::Rare, TIER::Epic}) {
        const auto& pool = draw.Pool(t);
        // A tier's share is split evenly over its pool. Each of the 15 Normal costumes gets 0.75 /
        // 15 = 0.05, which is about 2000 of the 40000 draws.
        const double share = (t == TIER::Normal ? 0.75 : t == TIER::Rare ? 0.22 : 0.03) / pool.size();
        for (COSTUME c : pool) within(costumes[c], share, "one costume");
    }
    for (COSTUME never : {COSTUME::Normal, COSTUME::Escort, COSTUME::Mermaid, COSTUME::King, COSTUME::Talvorn,
                          COSTUME::Dolmen, COSTUME::PipwenPrincess})
        EXPECT_EQ(costumes.count(never), 0u) << static_cast<int>(never);
    // The reshuffles reorder the pools and the table but never change what they hold.
    std::vector<int> table(draw.RandomTypeArray().begin(), draw.RandomTypeArray().end());
    // Sorting a copy undoes the shuffling: a table that still holds 0 to 99 once each then reads
    // as its own index.
    std::sort(table.begin(), table.end());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(table[static_cast<size_t>(i)], i);
    EXPECT_EQ(draw.Pool(TIER::Normal).size() + draw.Pool(TIER::Rare).size() + draw.Pool(TIER::Epic).size(),
              26u);
}

TEST_F(GachaDrawTest, OneSeedDrawsTheSameCostumesAgain) {
    auto sequence = [](uint64_t seed) {
        // Drawing reorders the pools, so each sequence starts from a new GachaDraw. Seeding comes
        // after the pools are built, so the first draw starts right at the seed.
        GachaDraw d;
        d.BuildPools(GameData::PlayerStat()._costume);
        engine::Random::Seed(seed);
        std::vector<COSTUME> out;
        for (int i = 0; i < 50; ++i) out.push_back(d.Draw().costume);
        return out;
    };
    EXPECT_EQ(sequence(7), sequence(7));
    EXPECT_NE(sequence(7), sequence(8));
}

TEST_F(GachaDrawTest, AnEmptyPoolHandsTheDrawOnAndNoPoolAtAllGivesTheNormalCostume) {
    // A damaged record whose ordinary costumes are all graded Epic.
    PlayerStatistics::CostumeMap costumes = GameData::PlayerStat()._costume;
    // Find gives null for a costume the map lacks, and such a value is passed over.
    for (int v = 1; v < 30; ++v)
        if (auto* info = costumes.Find(static_cast<COSTUME>(v))) info->costumeType = TIER::Epic;
    GachaDraw epicOnly;
    epicOnly.BuildPools(costumes);
    engine::Random::Seed(3);
    // Rolls below 97 name a tier whose pool is empty here, yet the result must say Epic: the
    // reported tier is the one drawn from, not the one rolled.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(epicOnly.Draw().tier, TIER::Epic);

    // With an empty map there is no pool to pass the draw on to, so the result falls back to a
    // costume outside the pools instead of indexing an empty one.
    GachaDraw none;
    none.BuildPools(PlayerStatistics::CostumeMap());
    EXPECT_EQ(none.Draw().costume, COSTUME::Normal);
}

}  // namespace
}  // namespace brisvane::test
