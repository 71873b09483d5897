// The level controller on a headless scene with the game's block templates: the no-repeat draw,
// the first chain, extension and hiding, the three blocks, the guide and the restart.

#include <algorithm>
#include <cmath>
#include <set>

#include "LevelFixture.h"
#include "engine/core/Random.h"
#include "game/common/Constants.h"
#include "game/hero/PlayerController.h"
#include "game/level/MonsterController.h"

namespace brisvane::test {
namespace {

using CHAPTER = Enums::CHAPTER;
using engine::SceneObject;
using engine::Vec3;

using LevelController = LevelFixture;

// The template, turn and distance rolls share one last number, so the rule against repeats has to
// hold from one range to the next and not just within a single range.
TEST_F(LevelController, NoTwoConsecutiveDrawsAreEqualWhateverTheirPurpose) {
    Build();
    engine::Random::Seed(11);
    // Ranges that overlap, as the template, turn and distance rolls do.
    const std::pair<int, int> ranges[] = {{28, 34}, {0, 100}, {0, 10}, {3, 15}, {0, 2}};
    // Starting from the controller's own last number makes the first draw of the loop obey the
    // rule too.
    int previous = controller->GetLastNumber();
    std::set<int> seenSmall;
    for (int i = 0; i < 20000; ++i) {
        // Each draw uses a different range from the one before. A 3 from {0, 10} can be followed
        // by {3, 15}, which also holds 3, so there the controller has to avoid it. The {0, 2}
        // range comes after {3, 15}, shares no value with it and can yield both 0 and 1.
        auto [lo, hi] = ranges[i % 5];
        const int v = controller->GetRandom(lo, hi);
        ASSERT_GE(v, lo);
        // The upper end is exclusive: {0, 2} gives 0 or 1.
        ASSERT_LT(v, hi);
        ASSERT_NE(v, previous) << "draw " << i;
        if (hi == 2) seenSmall.insert(v);
        previous = v;
    }
    EXPECT_EQ(seenSmall.size(), 2u) << "a two-value range still yields both values";
}

// The range (5, 6) holds only 5, so the second call has to repeat the first and the rule against
// repeats gives way. The empty range (4, 4) returns its lower end.
TEST_F(LevelController, ASingleValueRangeReturnsItInsteadOfDrawingForever) {
    Build();
    EXPECT_EQ(controller->GetRandom(5, 6), 5);
    EXPECT_EQ(controller->GetRandom(5, 6), 5);
    EXPECT_EQ(controller->GetRandom(4, 4), 4);
}

TEST_F(LevelController, ChainDrawsComeInOrderTemplateTurnDistanceAndNeverRepeat) {
    Build();
    app.Step();
    for (int k = 0; k < 40; ++k) Land(k);
    const auto& d = controller->draws;
    // Three draws per block, for the seven first blocks and one more block per landing: 3 * 47 =
    // 141.
    ASSERT_EQ(d.size(), 3u * (7 + 40));
    const int n = static_cast<int>(paths[0].size());
    // One pass covers one block: i is its template draw, i + 1 its turn draw and i + 2 its
    // distance draw. A draw added to or moved within block creation shifts every later group.
    for (size_t i = 0; i < d.size(); i += 3) {
        EXPECT_EQ(d[i].min, 28);  // a new player's chapter 1 templates
        EXPECT_EQ(d[i].max, n);
        EXPECT_EQ(d[i + 1].min, 0);
        EXPECT_EQ(d[i + 1].max, 100);
        EXPECT_EQ(d[i + 2].min, 0);
        EXPECT_EQ(d[i + 2].max, 10);
    }
    // This also compares draws of different kinds. A template 30 may not be followed by a turn
    // roll of 30, nor a turn roll of 7 by a distance roll of 7.
    for (size_t i = 1; i < d.size(); ++i) EXPECT_NE(d[i].value, d[i - 1].value) << i;
}

TEST_F(LevelController, FirstChainHasSevenBlocksWithBlockZeroStraightAheadAtAGapOfFive) {
    Build();
    app.Step();
    ASSERT_EQ(controller->GetBlockList().size(), 7u);
    EXPECT_EQ(controller->GetCreatedBlockCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(At(i)->Name(), std::to_string(i));
    EXPECT_EQ(controller->GetNextBlock(), At(0));

    SceneObject* start = app.ActiveScene().Find("StartBlock0");
    const Vec3 s = start->GetTransform().Position(), b = At(0)->GetTransform().Position();
    EXPECT_FLOAT_EQ(b.x, s.x);
    EXPECT_FLOAT_EQ(b.y, s.y);
    // The gap runs from the far edge of the platform to the near edge of the block, so it stays 5
    // whatever the depth of the template that was drawn. The volume is read from the StartBlock
    // child, while the position above comes from its parent group.
    EXPECT_NEAR(VolumeBounds(At(0)).Min().z - VolumeBounds(start->Find("StartBlock")).Max().z, 5.0f, 1e-4f);
    // False stands for a step along +Z, true for a step toward -X.
    EXPECT_FALSE(BlockAt(0)->GetBlockDirection());
    EXPECT_FALSE(controller->GetDirection());
}

// Gaps between facing edges, measured on the volumes, stay within the table's range for each
// condition; the course never runs toward +X or -Z.
TEST_F(LevelController, GapsStayWithinTheRangeOfEachCondition) {
    struct Case {
        CHAPTER chapter;
        int level;
        bool ch1, ch2, ch3;
        // Indexes into Constants::_blockDistances, with hi excluded: {3, 13} permits entries 3 to
        // 12.
        int lo, hi;  // distance roll range
    } cases[] = {
        {CHAPTER::Chapter1, 0, false, false, false, 0, 10},
        {CHAPTER::Chapter1, 1, false, false, false, 3, 15},
        {CHAPTER::Chapter1, 0, true, false, false, 3, 13},
        {CHAPTER::Chapter1, 0, true, true, false, 4, 14},
        {CHAPTER::Chapter2, 0, true, false, false, 3, 13},
        {CHAPTER::Chapter2, 0, true, true, false, 4, 14},
        {CHAPTER::Chapter2, 2, false, false, false, 3, 20},
        {CHAPTER::Chapter3, 0, true, true, false, 4, 14},
        {CHAPTER::Chapter3, 1, false, false, false, 4, 20},
    };
    Build(2);
    app.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "chapter " << static_cast<int>(c.chapter) << " level " << c.level
                                          << " clears " << c.ch1 << c.ch2 << c.ch3);
        // The level and the clear flags choose the distance range, so they are set before any
        // block of this case is generated. Every case sets all of them, which keeps the previous
        // row from leaking in.
        GameData::SetDifficultyLevel(c.level);
        GameData::PlayerStat()._isCH1Clear = c.ch1;
        GameData::PlayerStat()._isCH2Clear = c.ch2;
        GameData::PlayerStat()._isCH3Clear = c.ch3;
        controller->SetChapter(c.chapter);
        controller->GenerateInitialBlock(c.chapter);
        // With the seven first blocks this makes 157 blocks and 156 gaps, enough for both ends of
        // the range to be expected among them. The checks after the loop ask for exactly that, so
        // a much smaller count could make them fail by chance.
        controller->GenerateBlock(c.chapter, 150);
        std::set<float> allowed;
        for (int a = c.lo; a < c.hi; ++a) allowed.insert(Constants::_blockDistances[a]);
        std::set<float> seen;
        const auto& list = controller->GetBlockList();
        for (size_t i = 1; i < list.size(); ++i) {
            const engine::Bounds prev = VolumeBounds(list[i - 1].Get()), cur = VolumeBounds(list[i].Get());
            const Vec3 p = list[i - 1]->GetTransform().Position(), q = list[i]->GetTransform().Position();
            const bool side = list[i]->GetComponent<Block>()->GetBlockDirection();
            // Facing edges depend on the direction. Toward -X the new block lies on the lower
            // side, so a previous block ending at x = 10 and a new one whose high edge is at x = 4
            // leave a gap of 6.
            const float gap = side ? prev.Min().x - cur.Max().x : cur.Min().z - prev.Max().z;
            EXPECT_LE(q.x, p.x + 1e-4f);
            EXPECT_GE(q.z, p.z - 1e-4f);
            EXPECT_FLOAT_EQ(side ? q.z : q.x, side ? p.z : p.x)
                << "block " << i << " moves along one axis only";
            // A gap measured by subtracting edges carries float error, so it is matched to the
            // table within 0.001. The set of seen gaps stores the table's value, not the measured
            // one, which lets the two ends be compared exactly.
            auto near = std::find_if(allowed.begin(), allowed.end(),
                                     [&](float g) { return std::abs(g - gap) < 1e-3f; });
            EXPECT_NE(near, allowed.end()) << "block " << i << " gap " << gap;
            if (near != allowed.end()) seen.insert(*near);
        }
        EXPECT_EQ(*seen.begin(), *allowed.begin());
        EXPECT_EQ(*seen.rbegin(), *allowed.rbegin());
        app.Step();
    }
}

// Each landing adds one block. With the hero on block k the list holds k + 8 blocks, the newest is
// k + 7, and seven lie ahead.
TEST_F(LevelController, OneBlockLandingsKeepSevenAheadAndHideThirteenBehindTheNewest) {
    Build();
    app.Step();
    for (int k = 0; k < 30; ++k) {
        Land(k);
        app.Step();
        const int length = static_cast<int>(controller->GetBlockList().size());
        ASSERT_EQ(length, k + 8) << "hero on block " << k;
        for (int i = 0; i < length; ++i) {
            // Blocks 0 and 1 are never hidden. Hiding starts at length 16, when 16 - 14 = 2
            // reaches block 2; at length 37, the last landing, blocks 2 to 23 are hidden and the
            // newest 13 remain.
            const bool hidden = i >= 2 && i <= length - 14;
            EXPECT_EQ(!At(i)->ActiveSelf(), hidden) << "length " << length << " block " << i;
        }
        EXPECT_EQ(controller->GetNextBlock(), At(k + 1));
        EXPECT_EQ(controller->GetCurrentBlock(), At(k));
    }
}

// The block to hide is worked out from the length after the call. Growing from 7 to 19 one block
// at a time would have hidden blocks 2 to 5, but a single call of 12 passes over 2, 3 and 4 and
// they stay visible.
TEST_F(LevelController, ExtensionHidesOneBlockPerCallHoweverManyItAdds) {
    Build();
    app.Step();
    controller->GenerateBlock(CHAPTER::Chapter1, 12);  // 19 blocks; only block 5 goes
    int hidden = 0;
    for (auto& b : controller->GetBlockList()) hidden += !b->ActiveSelf();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(At(19 - 14)->ActiveSelf());
    controller->GenerateBlock(CHAPTER::Chapter1, 0);  // a call without blocks still hides one
    EXPECT_FALSE(At(19 - 14)->ActiveSelf());
    EXPECT_EQ(controller->GetBlockList().size(), 19u);
}

TEST_F(LevelController, BlocksOfOneCallSeeTheCountAfterTheCall) {
    struct Case {
        int before;  // created count before the call
        int count;
        // Bosses appear when the count after the call is 25. From 23, a call of two reaches 25 and
        // both new blocks become bosses, while a call of three ends at 26 and none do, although
        // the count passed through 25.
        std::set<int> bosses;  // blocks that become boss blocks
    } cases[] = {{24, 1, {24}}, {24, 2, {}}, {23, 3, {}}, {23, 2, {23, 24}}};
    Build();
    app.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " + " << c.count);
        controller->GenerateInitialBlock(CHAPTER::Chapter1);
        // The initial chain already counts seven, so a starting count of 24 needs 17 more.
        controller->GenerateBlock(CHAPTER::Chapter1, c.before - 7);
        // This frame lets the earlier blocks settle their type at the old count. Without it they
        // would have their first frame after the next call and see 25 as well.
        app.Step();
        controller->GenerateBlock(CHAPTER::Chapter1, c.count);
        app.Step();
        EXPECT_EQ(controller->GetCreatedBlockCount(), c.before + c.count);
        for (int i = 0; i < c.before + c.count; ++i) {
            const bool boss = BlockAt(i)->GetBlockType() == Enums::BLOCK_TYPE::BossBlock;
            EXPECT_EQ(boss, c.bosses.count(i) == 1) << "block " << i;
            // Blocks hidden before their first frame never drew.
            if (At(i)->ActiveSelf()) {
                EXPECT_EQ(BlockAt(i)->GetBossBlockCount(), 25) << "block " << i;
            }
        }
    }
}

TEST_F(LevelController, ClearedChaptersMoveTheBossCountWithTheAverageScore) {
    GameData::PlayerStat()._isCH1Clear = true;
    GameData::PlayerStat()._isCH2Clear = true;
    GameData::PlayerStat()._isCH3Clear = true;
    GameData::SetScoreTotal(800);
    GameData::SetPlayCount(10);
    EXPECT_FLOAT_EQ(PlayerController::GetAverageValue(), 80.0f);
    Build(2);
    app.Step();
    // The average is 800 / 10 = 80, and the second figures are 0.45, 0.65 and 0.85 of it. Here
    // each of them exceeds its chapter's minimum, so the average decides all three.
    const int expected[] = {36, 52, 68};  // max(25, 36), max(30, 52), max(45, 68)
    for (int c = 0; c < 3; ++c) {
        controller->SetChapter(static_cast<CHAPTER>(c));
        controller->GenerateInitialBlock(static_cast<CHAPTER>(c));
        // Blocks take their boss count in their first frame, so it can't be checked straight after
        // generation.
        app.Step();
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(BlockAt(i)->GetBossBlockCount(), expected[c]) << "chapter " << c;
    }
}

// With a total of 17 and no runs the result is 0 and nothing is divided. With four runs 17 / 4
// gives 4, not 4.25, even though the result is a float.
TEST_F(LevelController, AverageScoreIsAWholeNumberDivisionAndZeroBeforeAnyRun) {
    EXPECT_FLOAT_EQ(PlayerController::GetAverageValue(), 0.0f);
    GameData::SetScoreTotal(17);
    EXPECT_FLOAT_EQ(PlayerController::GetAverageValue(), 0.0f);
    GameData::SetPlayCount(4);
    EXPECT_FLOAT_EQ(PlayerController::GetAverageValue(), 4.0f);
}

TEST_F(LevelController, LastChainBlockLeadsToTheStartPlatformOfTheChapterAndLoop) {
    struct Case {
        CHAPTER chapter;
        int loop;
        int platform;  // -1: next block unchanged
    } cases[] = {{CHAPTER::Chapter1, 0, 1}, {CHAPTER::Chapter1, 1, 2}, {CHAPTER::Chapter2, 0, 2},
                 {CHAPTER::Chapter2, 2, 3}, {CHAPTER::Chapter3, 0, 1}, {CHAPTER::Chapter3, 1, 1},
                 {CHAPTER::Chapter4, 0, -1}};
    Build(3);
    app.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.chapter) << " loop " << c.loop);
        controller->loop = c.loop;
        controller->SetChapter(c.chapter);
        SceneObject* last = At(static_cast<int>(controller->GetBlockList().size()) - 1);
        // This puts the next block at a known value, block 1. The row with -1 relies on it: the
        // call from the last block must then leave block 1 in place.
        controller->SetNextBlock(At(0), 1);
        controller->SetNextBlock(last, 1);
        SceneObject* expected = c.platform < 0 ? At(1) : controller->GetStartBlocks()[c.platform].Get();
        EXPECT_EQ(controller->GetNextBlock(), expected);
    }
}

TEST_F(LevelController, StepsPastTheEndOfTheChainLeadToWhatFollowsTheChain) {
    Build(2);
    app.Step();
    // The last index is 6. Two steps from block 5 would be index 7, past the end, so the platform
    // after the chain is chosen; one step stays inside and gives block 6.
    const int last = static_cast<int>(controller->GetBlockList().size()) - 1;
    controller->SetNextBlock(At(last - 1), 2);
    EXPECT_EQ(controller->GetNextBlock(), controller->GetStartBlocks()[1].Get());
    controller->SetNextBlock(At(last - 1), 1);
    EXPECT_EQ(controller->GetNextBlock(), At(last));
    // With no platform beyond the chain yet, the last block is the next block.
    controller->loop = 1;
    controller->SetChapter(CHAPTER::Chapter2);  // would need start platform 3
    controller->SetNextBlock(At(last - 2), 3);
    EXPECT_EQ(controller->GetNextBlock(), At(last));
    controller->SetNextBlock(At(last), 1);
    EXPECT_EQ(controller->GetNextBlock(), At(last));
}

TEST_F(LevelController, PreviousBlockOfTheFirstBlockIsTheNextChaptersStartBlock) {
    Build(1);
    app.Step();
    controller->SetPrevBlock(At(4));
    EXPECT_EQ(controller->GetPrevBlock(), At(3));
    controller->SetPrevBlock(At(0));
    // The result is the StartBlock child of that platform, whereas SetNextBlock gives the platform
    // group itself.
    EXPECT_EQ(controller->GetPrevBlock(), controller->GetStartBlocks()[1]->Find("StartBlock"));
}

TEST_F(LevelController, CurrentBlockOfTheChaptersStartGroupIsItsChild) {
    Build();
    app.Step();
    SceneObject* group = app.ActiveScene().Find("StartBlock0");
    EXPECT_EQ(controller->GetCurrentBlock(), group->Find("StartBlock")) << "set when the controller woke";
    controller->SetCurrentBlock(group);
    EXPECT_EQ(controller->GetCurrentBlock(), group->Find("StartBlock"));
    controller->SetChapter(CHAPTER::Chapter2);
    // No SetCurrentBlock call lies between this and the last check, yet the answer has changed.
    // The group stands for its child only while it is the start platform of the controller's
    // chapter, so a result kept across a chapter change can be out of date.
    EXPECT_EQ(controller->GetCurrentBlock(), group);
    EXPECT_EQ(controller->GetStartBlock(), nullptr) << "chapter 2 has no start platform here";
    controller->SetChapter(CHAPTER::Chapter1);
    EXPECT_EQ(controller->GetStartBlock(), group->Find("StartBlock"));
    EXPECT_EQ(controller->GetNewStartBlock(CHAPTER::Chapter1, 0), group);
    EXPECT_EQ(controller->GetNewStartBlock(CHAPTER::Chapter2, 5), nullptr);
}

TEST_F(LevelController, DirectionGuideFollowsTheCurrentBlockAndShowsOneArrow) {
    Build();
    app.Step();
    SceneObject* guide = controller->GetDirectionGuideObject();
    SceneObject* left = guide->Find("Fx_Direction_Guide_Set/Left");
    SceneObject* right = guide->Find("Fx_Direction_Guide_Set/Right");
    EXPECT_FALSE(left->ActiveSelf()) << "the controller starts with the +Z arrow";
    EXPECT_TRUE(right->ActiveSelf());
    controller->SetCurrentBlock(At(3));
    controller->SetDirectionGuide(true);
    // True shows the left arrow, for a step toward -X, and false the right one, for +Z.
    EXPECT_TRUE(left->ActiveSelf());
    EXPECT_FALSE(right->ActiveSelf());
    EXPECT_EQ(guide->GetTransform().Position(), At(3)->GetTransform().Position());
}

TEST_F(LevelController, CentreObjectGoesTenAboveThePointBetweenCurrentAndNext) {
    Build();
    app.Step();
    controller->SetCurrentBlock(At(2));
    // The midpoint needs both ends, so the current and the next block are set before it is read.
    // Blocks at z = 20 and z = 28 would put it at z = 24.
    controller->SetNextBlock(At(2), 1);
    const Vec3 mid = (At(2)->GetTransform().Position() + At(3)->GetTransform().Position()) * 0.5f;
    EXPECT_EQ(controller->GetCenterBetweenBlock(), mid);
    controller->MoveCenterObject();
    EXPECT_EQ(controller->GetCenterObject()->GetTransform().Position(), mid + Vec3(0, 10, 0));
}

TEST_F(LevelController, NextMonsterBlockTurnsItsMonsterToTheBlocksDirection) {
    Build();
    app.Step();
    Block* b = BlockAt(1);
    // The direction and the item are set before block 1 becomes the next block, because that is
    // the moment its monster is turned.
    b->SetBlockDirection(true);
    b->SetBlockItem(Enums::BLOCK_ITEM::BlockMonster);
    std::vector<MonsterController*> monsters;
    At(1)->GetComponentsInChildren(monsters, true);
    ASSERT_GE(monsters.size(), 2u);
    // Only the second monster is left active, so the test fails if the controller simply turns the
    // first one it finds.
    for (auto* m : monsters) m->Owner()->SetActive(false);
    SceneObject* monster = monsters[1]->Owner();
    monster->SetActive(true);
    const float yaw = monster->GetTransform().EulerAngles().y;
    controller->SetNextBlock(At(0), 1);
    EXPECT_TRUE(monsters[1]->GetDirection());
    EXPECT_FALSE(b->GetMonsterDeadOrNot());
    // Adding 360 before the remainder keeps the difference positive: a turn from 180 to 90 gives
    // -90 + 360 = 270. The expected turn is thus a quarter turn in the negative sense, whatever
    // yaw the template starts with.
    EXPECT_NEAR(std::fmod(monster->GetTransform().EulerAngles().y - yaw + 360.0f, 360.0f), 270.0f, 1e-3f);
}

TEST_F(LevelController, RestartKeepsOnlyTheFirstStartPlatformAndRebuildsChapterOne) {
    Build(2);
    app.Step();
    controller->SetChapter(CHAPTER::Chapter2);
    controller->GenerateInitialBlock(CHAPTER::Chapter2);
    controller->GenerateBlock(CHAPTER::Chapter2, 12);
    controller->SetCurrentBlock(At(9));
    controller->MoveCenterObject();
    engine::Ref<SceneObject> extra = controller->GetStartBlocks()[2];
    // The handles are copied because the reset replaces the list. A handle reads as false once its
    // object is destroyed, which is how the old blocks are checked below.
    std::vector<engine::Ref<SceneObject>> oldChain(controller->GetBlockList().begin(),
                                                   controller->GetBlockList().end());

    controller->SetChapter(CHAPTER::Chapter1);
    controller->ResetBlocks();
    app.Step();
    ASSERT_EQ(controller->GetStartBlocks().size(), 1u);
    EXPECT_EQ(controller->GetStartBlocks()[0]->Name(), "StartBlock0");
    EXPECT_FALSE(extra) << "other platforms are destroyed";
    for (auto& old : oldChain) EXPECT_FALSE(old);
    ASSERT_EQ(controller->GetBlockList().size(), 7u);
    EXPECT_EQ(controller->GetCreatedBlockCount(), 7);
    SceneObject* startChild = controller->GetStartBlocks()[0]->Find("StartBlock");
    EXPECT_EQ(controller->GetCurrentBlock(), startChild);
    EXPECT_EQ(controller->GetPrevBlock(), startChild);
    // After a restart the centre stands ten above the start position itself, not above the
    // midpoint between the start and block 0.
    EXPECT_EQ(controller->GetCenterObject()->GetTransform().Position(), kStart + Vec3(0, 10, 0));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(BlockAt(i)->GetTemplatePath().rfind("Prefabs/Blocks/Chapter1/", 0), 0u);
}

TEST_F(LevelController, ChapterTakesItsGroundAndBackdrop) {
    Build();
    app.Step();
    SceneObject* centre = controller->GetCenterObject();
    auto on = [&](const char* name) {
        return centre->Find(name)->GetComponent<engine::BoxVolume>()->Enabled();
    };
    struct Case {
        CHAPTER chapter;
        bool water, deathLine, ground;
        float z;
    } cases[] = {{CHAPTER::Chapter2, false, false, true, -140},
                 {CHAPTER::Chapter3, false, false, true, -285},
                 {CHAPTER::Chapter1, true, true, false, -6}};
    for (const Case& c : cases) {
        controller->SetChapter(c.chapter);
        EXPECT_EQ(controller->GetChapter(), c.chapter);
        EXPECT_EQ(on("Water"), c.water);
        EXPECT_EQ(on("DeathLine"), c.deathLine);
        EXPECT_EQ(on("Ground"), c.ground);
        EXPECT_EQ(centre->Find("Background")->GetTransform().LocalPosition(), Vec3(1, 2, c.z));
    }
    controller->SetChapter(CHAPTER::Chapter4);
    EXPECT_EQ(controller->GetChapter(), CHAPTER::Chapter4);
    EXPECT_EQ(centre->Find("Background")->GetTransform().LocalPosition(), Vec3(1, 2, -6));
}

// Only blocks after the current one are changed: with the hero on block 2, the boss at 5 turns
// normal and the one at 1 stays. SetBlockType and SetBlockItemType act on the current block
// instead, so block 1 is made current before they are checked on it.
TEST_F(LevelController, BossBlocksAheadOfTheCurrentBlockBecomeNormal) {
    Build();
    app.Step();
    BlockAt(1)->SetBlockType(Enums::BLOCK_TYPE::BossBlock);
    BlockAt(5)->SetBlockType(Enums::BLOCK_TYPE::BossBlock);
    controller->SetCurrentBlock(At(2));
    controller->ChangeTypeNextBlocks();
    EXPECT_EQ(BlockAt(1)->GetBlockType(), Enums::BLOCK_TYPE::BossBlock);
    EXPECT_EQ(BlockAt(5)->GetBlockType(), Enums::BLOCK_TYPE::NormalBlock);
    controller->SetBlockType();
    controller->SetCurrentBlock(At(1));
    controller->SetBlockType();
    EXPECT_EQ(BlockAt(1)->GetBlockType(), Enums::BLOCK_TYPE::NormalBlock);
    BlockAt(1)->SetBlockItem(Enums::BLOCK_ITEM::BlockCoin);
    controller->SetBlockItemType();
    EXPECT_EQ(BlockAt(1)->GetBlockItem(), Enums::BLOCK_ITEM::None);
}

}  // namespace
}  // namespace brisvane::test
