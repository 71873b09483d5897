// Monsters and bosses in the real game scene: strike counts, the hop, turning, strikes on the boss with
// their bounces and the kill, repeated kills, strikes while thrown off, and the chain ahead of a boss.

#include <gtest/gtest.h>

#include <cmath>

#include "GameSceneFixture.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/level/Block.h"
#include "game/level/MonsterController.h"

namespace brisvane {
namespace {

using engine::SceneObject;
using engine::Vec3;
using CHAPTER = Enums::CHAPTER;

TEST(BossStrength, ByChapterAndStoredDifficulty) {
    struct Case {
        CHAPTER chapter;
        int difficulty;
        int strikes;
    };
    const Case cases[] = {{CHAPTER::Chapter1, 0, 3}, {CHAPTER::Chapter2, 0, 4}, {CHAPTER::Chapter3, 0, 5},
                          {CHAPTER::Chapter1, 1, 6}, {CHAPTER::Chapter2, 1, 6}, {CHAPTER::Chapter3, 1, 6},
                          {CHAPTER::Chapter2, -1, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(MonsterController::BossHealthFor(c.chapter, c.difficulty), c.strikes)
            << static_cast<int>(c.chapter) << " at " << c.difficulty;
}

TEST(BossStrength, AStartedBossReadsTheStoredDifficulty) {
    test::GameSceneRun run;
    engine::Preferences::Shared().SetInt("DifficultyLevel", 1);
    SceneObject* boss = engine::Instantiate(*engine::Prefabs::Find("Prefabs/Boss/Beetle"), nullptr);
    run.Frames(1);
    EXPECT_EQ(boss->GetComponent<MonsterController>()->GetBossHealth(), 6);
    engine::Preferences::Shared().SetInt("DifficultyLevel", 0);
}

TEST(CreatureHop, RisesTenAndLandsOnTheBlock) {
    const HopData d = MonsterController::CalculateLaunchData(Vec3(0), Vec3(0, 0, 10), 10, -18);
    EXPECT_NEAR(d.timeToTarget, 2 * std::sqrt(20.0f / 18.0f), 1e-4f);
    EXPECT_NEAR(d.timeToTarget, 2.108f, 1e-3f);
    EXPECT_NEAR(d.initialVelocity.y, std::sqrt(360.0f), 1e-3f);
    EXPECT_NEAR(d.initialVelocity.z, 10 / d.timeToTarget, 1e-4f);
    EXPECT_NEAR(d.initialVelocity.z, 4.74f, 0.01f);
    EXPECT_FLOAT_EQ(d.initialVelocity.x, 0);
}

TEST(CreatureHop, OnlyTemporaryFiguresHop) {
    test::GameSceneRun run;
    SceneObject* boss = engine::Instantiate(*engine::Prefabs::Find("Prefabs/Boss/Toad"), nullptr);
    run.Frames(1);
    const Vec3 gravity = engine::Physics::Gravity();
    boss->GetComponent<MonsterController>()->Launch(run.Level().GetNextBlock());
    EXPECT_EQ(engine::Physics::Gravity(), gravity);
    EXPECT_EQ(boss->GetComponent<engine::PhysicsBody>()->Velocity(), Vec3(0));
}

TEST(CreatureTurn, RelativeTurnsAddUpAndTheBossTurnIsAbsolute) {
    test::GameSceneRun run;
    SceneObject* boss = engine::Instantiate(*engine::Prefabs::Find("Prefabs/Boss/Spider"), nullptr);
    auto* creature = boss->GetComponent<MonsterController>();
    creature->SetRotation(true);
    creature->SetRotation(true);
    // 540 degrees about the vertical axis faces the same way as 180.
    const Vec3 forward = boss->GetTransform().Forward();
    EXPECT_NEAR(forward.z, -1, 1e-4f);
    EXPECT_TRUE(creature->GetDirection());
    creature->SetBossRotation(true);
    creature->SetBossRotation(true);
    EXPECT_NEAR(boss->GetTransform().Forward().x, -1, 1e-4f);
    creature->SetBossRotation(false);
    EXPECT_NEAR(boss->GetTransform().Forward().z, 1, 1e-4f);
}

// A boss placed on the next block, as the fight's start places it.
struct BossFight {
    test::GameSceneRun run;
    SceneObject* boss = nullptr;
    explicit BossFight(bool chapterClearedBefore) {
        GameData::PlayerStat()._isCH1Clear = chapterClearedBefore;
        // The hero stands on chain block 0, so block indices read as numbers.
        SceneObject* first = run.Level().GetBlockList()[0].Get();
        run.Level().SetCurrentBlock(first);
        run.Level().SetNextBlock(first, 1);
        run.Hero().SetBossMode();
        run.Frames(60 * 3);  // 3 s of game time at 2.5
        boss = run.Level().GetBoss(CHAPTER::Chapter1);
    }
    MonsterController* Creature() const { return boss->GetComponent<MonsterController>(); }
    void Strike() { run.Hero().OnTriggerStart(*boss->GetComponent<engine::BoxVolume>()); }
};

TEST(BossFightTest, ThreeStrikesBounceMoveOnAndKill) {
    BossFight f(false);
    ASSERT_NE(f.boss, nullptr);
    ASSERT_NE(f.run.Level().GetPrisonBlock(CHAPTER::Chapter1), nullptr);
    EXPECT_EQ(f.Creature()->GetBossHealth(), 3);
    const int coins = GameData::PlayerStatCoin();
    const int c = GameController::BlockIndex(f.run.Level().GetCurrentBlock());
    for (int strike = 1; strike <= 2; ++strike) {
        f.Strike();
        EXPECT_EQ(f.Creature()->GetBossHealth(), 3 - strike);
        EXPECT_EQ(f.run.Hero().GetRigidbody()->Velocity(), Vec3(0, 20, 0));
        f.run.Frames(40);  // past the 1 s move
        // Each strike sends the boss four blocks past the hero's block.
        SceneObject* target = f.run.Level().GetBlockList()[static_cast<size_t>(c + 4)].Get();
        EXPECT_NEAR(f.boss->GetTransform().Position().x, target->GetTransform().Position().x, 1e-4f);
        EXPECT_NEAR(f.boss->GetTransform().Position().z, target->GetTransform().Position().z, 1e-4f);
        EXPECT_FLOAT_EQ(f.boss->GetTransform().Position().y, 3.0f);
        EXPECT_EQ(target->GetComponent<Block>()->GetBlockType(), Enums::BLOCK_TYPE::BossBlock);
    }
    EXPECT_FALSE(f.run.Hero().GetKilledBoss());
    f.Strike();
    EXPECT_EQ(f.Creature()->GetBossHealth(), 0);
    EXPECT_TRUE(f.run.Hero().GetBossDead());
    EXPECT_TRUE(f.run.Hero().GetKilledBoss());
    EXPECT_TRUE(GameData::PlayerStat()._isCH1Clear);
    // Two coins a strike as a combo step, five for the boss.
    EXPECT_EQ(GameData::PlayerStatCoin(), coins + 3 * 2 + 5);
    EXPECT_EQ(engine::Preferences::Shared().GetInt(Constants::PlayerprefAchievement_Toad, 0), 1);
    f.run.Frames(60 * 3);
    EXPECT_EQ(f.run.Level().GetBoss(CHAPTER::Chapter1), nullptr);
}

TEST(BossFightTest, ARepeatedKillEarnsNoAchievement) {
    // (The coins' own setter saves the record, so a save of the first clear cannot be told apart here.)
    BossFight f(true);
    f.Creature()->SetBossHealth(1);
    const int coins = GameData::PlayerStatCoin();
    f.Strike();
    EXPECT_TRUE(f.run.Hero().GetKilledBoss());
    EXPECT_EQ(GameData::PlayerStatCoin(), coins + 2 + 5);
    EXPECT_EQ(engine::Preferences::Shared().GetInt(Constants::PlayerprefAchievement_Toad, 0), 0);
    EXPECT_FALSE(GameData::PlayerStat()._isCH2Clear);
}

TEST(BossFightTest, AStrikeWhileThrownOffDoesNothing) {
    BossFight f(false);
    f.run.Hero().PlayerAttacked(1, false);
    ASSERT_TRUE(f.run.Hero().GetIsAttacked());
    const int combo = f.run.Hero().GetComboCount();
    f.Strike();
    EXPECT_EQ(f.Creature()->GetBossHealth(), 3);
    EXPECT_EQ(f.run.Hero().GetComboCount(), combo);
    EXPECT_FALSE(f.run.Hero().GetBossHitted());
}

TEST(BossFightTest, TheChainReachesFourBlocksPastTheCurrentOne) {
    BossFight f(false);
    GameController& level = f.run.Level();
    // Stand on the last block but one: the boss's next place lies beyond the chain as it is.
    const int last = static_cast<int>(level.GetBlockList().size()) - 1;
    level.SetCurrentBlock(level.GetBlockList()[static_cast<size_t>(last - 1)].Get());
    SceneObject* t = level.GetNextPrisonBossPosition(false, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GameController::BlockIndex(t), last + 3);
    EXPECT_GE(static_cast<int>(level.GetBlockList().size()), last + 4);
    f.run.Hero().CreatePrisonPath(false, 0);
    for (const Vec3& p : f.run.Hero().GetPath()) EXPECT_NE(p, Vec3(0));
}

}  // namespace
}  // namespace brisvane
