// The level generator's tables and the placement rule, on plain values.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/level/ChainRules.h"

namespace brisvane {
namespace {

using CHAPTER = Enums::CHAPTER;
using engine::Vec3;

// Shortens the case tables: difficulty level first, then the clear flags of chapters 1, 2 and 3,
// the last being false unless given.
ProgressFacts Facts(int level, bool ch1, bool ch2, bool ch3 = false) {
    return {level, ch1, ch2, ch3};
}

TEST(TurnCounters, EvenRollsAlternateSideAndForwardStartingWithSide) {
    // x belongs to even rolls and z to odd ones. Each flips between 0 and 1 when its parity is
    // rolled: an even roll steps to the side at x = 0 and forward at x = 1.
    int x = 0, z = 0;
    std::vector<bool> steps;
    // The size of a roll doesn't matter, only its parity; 0 counts as even.
    for (int roll : {4, 10, 98, 0}) steps.push_back(ChainRules::NextStepIsSide(roll, x, z));
    EXPECT_EQ(steps, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(z, 0);
}

TEST(TurnCounters, OddRollsAlternateForwardAndSideStartingWithForward) {
    int x = 0, z = 0;
    std::vector<bool> steps;
    // Odd rolls run the other way round: forward at z = 0, to the side at z = 1.
    for (int roll : {1, 33, 99, 7}) steps.push_back(ChainRules::NextStepIsSide(roll, x, z));
    EXPECT_EQ(steps, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(x, 0);
}

TEST(TurnCounters, EachParityKeepsItsOwnCounter) {
    int x = 0, z = 0;
    // even: side (x=1); odd: forward (z=1); even: forward (x=0); odd: side (z=0); even: side.
    std::vector<bool> steps;
    for (int roll : {2, 3, 2, 3, 2}) steps.push_back(ChainRules::NextStepIsSide(roll, x, z));
    EXPECT_EQ(steps, (std::vector<bool>{true, false, false, true, true}));
}

TEST(Placement, FirstBlockGoesStraightAheadWithAGapOfFiveAndLeavesTheCounters) {
    // Both counters start at 1 so that a reset as well as a flip would be noticed.
    int x = 1, z = 1;
    const Vec3 ref(23.97f, 2.9f, -30.0f);
    // Index 0 marks the first block, for which the gap of 13.5 passed in is ignored in favour of
    // 5: z becomes -30 + 2.5 + 5 + 2 = -20.5.
    Placement p = ChainRules::Place(ref, {5, 3, 5}, {3, 2, 4}, 13.5f, 0, 2, x, z);
    EXPECT_FALSE(p.direction);
    EXPECT_FLOAT_EQ(p.position.x, ref.x);
    EXPECT_FLOAT_EQ(p.position.y, ref.y);
    // Facing edges: ref front at z + 2.5, block back at position - 2.
    EXPECT_FLOAT_EQ((p.position.z - 2.0f) - (ref.z + 2.5f), 5.0f);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(z, 1);
}

TEST(Placement, ForwardAndSideStepsKeepTheGapBetweenFacingEdges) {
    int x = 1, z = 0;  // an even roll now takes a forward step, an odd one a forward step too
    const Vec3 ref(0, 1, 0);
    Placement forward = ChainRules::Place(ref, {4, 2, 2}, {3, 2, 5}, 6.5f, 3, 8, x, z);
    EXPECT_FALSE(forward.direction);
    // Half the depth of each block plus the gap: 1 + 6.5 + 2.5 = 10 along z, with x and y kept.
    EXPECT_EQ(forward.position, Vec3(0, 1, 1.0f + 6.5f + 2.5f));
    x = 0;  // an even roll now takes a side step
    Placement side = ChainRules::Place(ref, {4, 2, 2}, {3, 2, 5}, 6.5f, 3, 8, x, z);
    EXPECT_TRUE(side.direction);
    // A side step uses the widths instead and goes toward minus x: 2 + 6.5 + 1.5 = 10.
    EXPECT_EQ(side.position, Vec3(-(2.0f + 6.5f + 1.5f), 1, 0));
}

TEST(Placement, NeverTowardPlusXOrMinusZ) {
    int x = 0, z = 0;
    Vec3 ref(0);
    // Starts at 1 because index 0 has its own rule. The rolls i x 37 mod 100 are odd for odd i and
    // even for even i, so both counters flip again and again and every kind of step occurs.
    for (int i = 1; i < 400; ++i) {
        Placement p = ChainRules::Place(ref, {2, 1, 3}, {2, 1, 3}, 1.5f, i, (i * 37) % 100, x, z);
        EXPECT_LE(p.position.x, ref.x);
        EXPECT_GE(p.position.z, ref.z);
        // The two comparisons must differ: if both were true the step would be diagonal, if both
        // were false the block would not have moved.
        EXPECT_NE(p.position.x<ref.x, p.position.z> ref.z) << "exactly one axis moves";
        ref = p.position;
    }
}

TEST(DistanceRange, ByChapterDifficultyAndClears) {
    // One row of expectations: the index range to draw from, with its upper end excluded, and the
    // smallest and largest gap found in it. A level above 0 decides before the clears do, and -1
    // is treated like 0.
    struct Case {
        CHAPTER chapter;
        ProgressFacts facts;
        DrawRange range;
        float minGap, maxGap;
    } cases[] = {
        {CHAPTER::Chapter1, Facts(1, false, false), {3, 15}, 3.0f, 8.5f},
        // The upper bound is excluded: [3, 13) reaches index 12 (7.5), [4, 14) index 13 (8.0).
        {CHAPTER::Chapter1, Facts(0, true, false), {3, 13}, 3.0f, 7.5f},
        {CHAPTER::Chapter1, Facts(0, true, true), {4, 14}, 3.5f, 8.0f},
        {CHAPTER::Chapter1, Facts(0, false, false), {0, 10}, 1.5f, 6.0f},
        {CHAPTER::Chapter1, Facts(0, false, true), {0, 10}, 1.5f, 6.0f},
        {CHAPTER::Chapter2, Facts(2, false, false), {3, 20}, 3.0f, 10.0f},
        {CHAPTER::Chapter2, Facts(0, false, true), {4, 14}, 3.5f, 8.0f},
        {CHAPTER::Chapter2, Facts(-1, true, false), {3, 13}, 3.0f, 7.5f},
        {CHAPTER::Chapter3, Facts(1, false, false), {4, 20}, 3.5f, 10.0f},
        {CHAPTER::Chapter3, Facts(0, true, true, true), {4, 14}, 3.5f, 8.0f},
        {CHAPTER::Chapter4, Facts(0, false, false), {0, 0}, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "chapter " << static_cast<int>(c.chapter) << " level " << c.facts.difficultyLevel);
        const DrawRange r = ChainRules::DistanceRange(c.chapter, c.facts);
        EXPECT_EQ(r, c.range);
        float lo = 1e9f, hi = -1e9f;
        // Scans every index, since the gaps don't rise steadily: 13 gives 8.0 but 17 only 5.0. An
        // empty range such as {0, 0} still tries its lower end, which gives chapter 4 its single
        // gap of 1.5.
        for (int a = r.min; a < std::max(r.max, r.min + 1); ++a) {
            const float g = ChainRules::Gap(Enums::BLOCK_TYPE::NormalBlock, a);
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
        EXPECT_FLOAT_EQ(lo, c.minGap);
        EXPECT_FLOAT_EQ(hi, c.maxGap);
    }
}

TEST(Gap, BossAndStartBlocksHaveFixedGaps) {
    EXPECT_FLOAT_EQ(ChainRules::Gap(Enums::BLOCK_TYPE::BossBlock, 0), 8.0f);
    // The index is of no account for a start block, while normal and connecting blocks look theirs
    // up in the table.
    EXPECT_FLOAT_EQ(ChainRules::Gap(Enums::BLOCK_TYPE::StartBlock, 19), 5.0f);
    EXPECT_FLOAT_EQ(ChainRules::Gap(Enums::BLOCK_TYPE::NormalBlock, 17), 5.0f);
    EXPECT_FLOAT_EQ(ChainRules::Gap(Enums::BLOCK_TYPE::ConnectBlock, 16), 9.0f);
}

TEST(TemplateRange, ByChapterDifficultyClearsAndPurpose) {
    // The same facts are asked for twice, for the first blocks and for those added later. The
    // answers differ only in chapter 2 while it is uncleared or the difficulty is raised, for
    // example {14, 16} first and {7, 16} later.
    struct Case {
        CHAPTER chapter;
        ProgressFacts facts;
        int count;
        DrawRange initial, extension;
    } cases[] = {
        {CHAPTER::Chapter1, Facts(1, true, true), 31, {14, 31}, {14, 31}},
        {CHAPTER::Chapter1, Facts(0, true, false), 31, {7, 17}, {7, 17}},
        {CHAPTER::Chapter1, Facts(0, true, true), 31, {0, 2}, {0, 2}},
        {CHAPTER::Chapter1, Facts(0, false, false), 31, {28, 31}, {28, 31}},
        {CHAPTER::Chapter1, Facts(0, false, true), 34, {28, 34}, {28, 34}},
        {CHAPTER::Chapter2, Facts(1, false, false), 16, {0, 16}, {9, 16}},
        {CHAPTER::Chapter2, Facts(0, false, true), 16, {0, 2}, {0, 2}},
        {CHAPTER::Chapter2, Facts(0, true, false), 16, {14, 16}, {7, 16}},
        {CHAPTER::Chapter3, Facts(3, true, true, true), 16, {0, 2}, {0, 2}},
        {CHAPTER::Chapter3, Facts(0, false, false), 22, {0, 8}, {0, 8}},
    };
    // The template count is part of each case because many ranges end relative to it: chapter 1's
    // {28, n} grows from 31 to 34, and chapter 3 stops 14 short, at 2 of 16 and 8 of 22.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "chapter " << static_cast<int>(c.chapter) << " n " << c.count);
        EXPECT_EQ(ChainRules::TemplateRange(c.chapter, c.facts, c.count, ChainPart::Initial), c.initial);
        EXPECT_EQ(ChainRules::TemplateRange(c.chapter, c.facts, c.count, ChainPart::Extension), c.extension);
    }
}

TEST(TemplateRange, ListsShorterThanTheMinimumFallBackToTheWholeList) {
    // A new player's chapter 1 window [28, n) is empty with 20 templates.
    EXPECT_EQ(ChainRules::TemplateRange(CHAPTER::Chapter1, Facts(0, false, false), 20, ChainPart::Initial),
              (DrawRange{0, 20}));
    // Stopping 14 short of 10 templates would end below zero, so the whole list is used.
    EXPECT_EQ(ChainRules::TemplateRange(CHAPTER::Chapter3, Facts(0, false, false), 10, ChainPart::Extension),
              (DrawRange{0, 10}));
    // With no templates at all the whole list is itself empty, and a caller gets a range with
    // nothing to draw.
    EXPECT_EQ(ChainRules::TemplateRange(CHAPTER::Chapter2, Facts(0, false, false), 0, ChainPart::Initial),
              (DrawRange{0, 0}));
}

TEST(ItemRates, ByChapterDifficultyAndClear) {
    struct Case {
        CHAPTER chapter;
        ProgressFacts facts;
        ItemRates rates;
    } cases[] = {
        {CHAPTER::Chapter1, Facts(1, false, false), {0.89f, 0.1f, 0.01f, 0.45f}},
        {CHAPTER::Chapter1, Facts(0, true, false), {0.87f, 0.1f, 0.03f, 0.25f}},
        {CHAPTER::Chapter1, Facts(0, false, true), {0.85f, 0.1f, 0.05f, 0.15f}},
        {CHAPTER::Chapter2, Facts(5, false, false), {0.89f, 0.1f, 0.01f, 0.45f}},
        {CHAPTER::Chapter2, Facts(0, false, false), {0.87f, 0.1f, 0.03f, 0.25f}},
        {CHAPTER::Chapter3, Facts(1, false, false), {0.89f, 0.1f, 0.01f, 0.45f}},
        {CHAPTER::Chapter3, Facts(0, true, true, true), {0.89f, 0.1f, 0.01f, 0.35f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.chapter));
        ItemRates r;
        // Rates fills r and returns true when the chapter has rates; the assertion stops the test
        // before default values are compared.
        ASSERT_TRUE(ChainRules::Rates(c.chapter, c.facts, r));
        EXPECT_FLOAT_EQ(r.basic, c.rates.basic);
        EXPECT_FLOAT_EQ(r.coin, c.rates.coin);
        EXPECT_FLOAT_EQ(r.heart, c.rates.heart);
        EXPECT_FLOAT_EQ(r.monster, c.rates.monster);
        // Only these three exclude each other and must add up to 1, as in 0.89 + 0.1 + 0.01. The
        // monster rate is left out because it splits the basic share further.
        EXPECT_NEAR(r.basic + r.coin + r.heart, 1.0f, 1e-6f);
    }
    // Filled with values that no row above uses, so a write by the failing call would show.
    ItemRates untouched{0.5f, 0.25f, 0.25f, 0.9f};
    EXPECT_FALSE(ChainRules::Rates(CHAPTER::Chapter4, Facts(0, false, false), untouched));
    EXPECT_FLOAT_EQ(untouched.basic, 0.5f);
}

TEST(BossBlockCount, ClearedChaptersScaleWithTheAverageScore) {
    // The clear that counts is that of the chapter asked for: chapter 2 gives 65 at an average of
    // 100 once cleared itself, but stays at 30 when only chapter 1 is.
    struct Case {
        CHAPTER chapter;
        ProgressFacts facts;
        float average;
        int expected;
    } cases[] = {
        {CHAPTER::Chapter3, Facts(0, true, true, true), 80, 68},   // max(45, floor(80 x 0.85))
        {CHAPTER::Chapter3, Facts(0, true, true, false), 80, 45},  // not cleared: the table
        {CHAPTER::Chapter1, Facts(0, true, false), 20, 25},        // floor(9) below the table
        {CHAPTER::Chapter1, Facts(0, true, false), 60, 27},        // exactly 27, not 26.999...
        {CHAPTER::Chapter2, Facts(0, false, true), 100, 65},
        {CHAPTER::Chapter2, Facts(0, true, false), 100, 30},
        {CHAPTER::Chapter1, Facts(0, false, false), 1000, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.chapter) << " avg " << c.average);
        // The last argument comes back only for a chapter without a rule; -7 can't be a real
        // count, so an unwanted fallback would be seen.
        EXPECT_EQ(ChainRules::BossBlockCount(c.chapter, c.facts, c.average, -7), c.expected);
    }
    // Chapter 4 has no rule, so the 33 passed in is returned even with all three clears set.
    EXPECT_EQ(ChainRules::BossBlockCount(CHAPTER::Chapter4, Facts(0, true, true, true), 80, 33), 33);
}

}  // namespace
}  // namespace brisvane
