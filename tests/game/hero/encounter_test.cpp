// Monsters and bosses in the real game scene: strike counts, the hop, turning, strikes on the boss with
// their bounces and the kill, repeated kills, strikes while thrown off, and the chain ahead of a boss.

#include <gtest/gtest.h>

#include <cmath>

#include "GameSceneFixture.h"
#include "content/Creatures.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/level/Block.h"
#include "game/level/CameraShake.h"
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

// The facing check a block monster runs before it strikes: a box cast toward its back.
TEST(CreatureTurn, TheFacingCheckKeepsTurnsOrWaits) {
    enum class Behind { Hero, Nothing, Wall };
    struct Case {
        Behind behind;
        bool turned;
        bool stillChecking;
    };
    const Case cases[] = {
        {Behind::Hero, false, false}, {Behind::Nothing, true, false}, {Behind::Wall, false, true}};
    for (const Case& c : cases) {
        test::GameSceneRun run;
        // Far above the course, where only what the case puts there can be hit.
        SceneObject* stand = run.App().ActiveScene().CreateObject("Stand");
        stand->GetTransform().SetPosition({300, 80, 300});
        SceneObject* monster = content::MakeBlockMonster(run.App().ActiveScene(), stand, 0, 0);
        run.Frames(1);
        auto* creature = monster->GetComponent<MonsterController>();
        const Vec3 forward = monster->GetTransform().Forward();
        const Vec3 back = monster->GetTransform().Position() - forward * 4.0f;
        engine::PhysicsBody* hero = run.Hero().GetRigidbody();
        hero->SetKinematic(true);
        if (c.behind == Behind::Hero) {
            run.Hero().GetTransform().SetPosition(back);
        } else {
            run.Hero().GetTransform().SetPosition({-300, 80, -300});
            if (c.behind == Behind::Wall) {
                SceneObject* wall = run.App().ActiveScene().CreateObject("Wall");
                wall->GetTransform().SetPosition(back);
                wall->AddComponent<engine::BoxVolume>(Vec3(3, 3, 0.5f), Vec3(0, 0.7f, 0));
            }
        }
        creature->SetIsChecked(true);
        run.PhysicsSteps(2);
        const Vec3 now = monster->GetTransform().Forward();
        const int label = static_cast<int>(c.behind);
        EXPECT_EQ(creature->GetIsChecked(), c.stillChecking) << label;
        if (c.turned)
            EXPECT_NEAR(glm::dot(now, forward), -1, 1e-4f) << label;
        else
            EXPECT_NEAR(glm::dot(now, forward), 1, 1e-4f) << label;
        if (c.behind == Behind::Hero) {
            ASSERT_NE(creature->GetHit().object, nullptr);
            EXPECT_TRUE(creature->GetHit().object->CompareTag("Player"));
        }
        // A turned monster stops checking, so it turns only once.
        run.PhysicsSteps(3);
        EXPECT_NEAR(glm::dot(monster->GetTransform().Forward(), now), 1, 1e-4f) << label;
    }
}

// Chain block 2 made to show the lake's slime, as the block's own draw would.
SceneObject* MonsterBlock(GameController& level) {
    SceneObject* block = level.GetBlockList()[2].Get();
    Block* b = block->GetComponent<Block>();
    b->DeleteItem();
    SceneObject* monster = block->Find("Monster_Slime");
    if (!monster) return nullptr;
    monster->SetActive(true);
    b->SetBlockItem(Enums::BLOCK_ITEM::BlockMonster);
    return block;
}

TEST(MonsterEncounter, LandingBesideAMonsterGetsTheHeroThrownOffASecondLater) {
    test::GameSceneRun run;
    GameController& level = run.Level();
    SceneObject* block = MonsterBlock(level);
    ASSERT_NE(block, nullptr) << "no slime in the block template";
    const int k = GameController::BlockIndex(block);
    SceneObject* before = level.GetBlockList()[static_cast<size_t>(k - 1)].Get();
    level.SetCurrentBlock(before);
    level.SetNextBlock(before, 1);
    const int hearts = run.Hero().GetHeartCount();
    const int score = run.Hero().GetLandingCount();
    // Clear of the monster's volume, so it is not struck on the way down.
    run.Hero().GetTransform().SetPosition(block->GetTransform().Position() + Vec3(1.0f, 0.3f, 0));
    run.Hero().GetRigidbody()->SetVelocity(Vec3(0));
    level.SetCurrentBlock(block);
    run.Hero().LandingSuccess(block);
    // The landing counts at once; the monster strikes a second later.
    EXPECT_EQ(run.Hero().GetLandingCount(), score + 1);
    EXPECT_FALSE(run.Hero().GetIsAttacked());
    run.Frames(30);
    EXPECT_TRUE(run.Hero().GetIsAttacked());
    EXPECT_EQ(block->GetComponent<Block>()->GetBlockItem(), Enums::BLOCK_ITEM::None);
    run.Frames(60 * 2);
    EXPECT_EQ(run.Hero().GetHeartCount(), hearts - 1);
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

// The hits flash the screen: bright when the boss is struck, warm red when the hero is thrown off; each
// fades away and the tint hides again.
TEST(BossFightTest, HitsFlashTheScreenAndFade) {
    BossFight f(false);
    ASSERT_NE(f.boss, nullptr);
    auto flash = [&]() -> const ScreenFlash* {
        SceneObject* o = f.run.App().ActiveScene().Find("HitFlash");
        return o ? o->GetComponent<ScreenFlash>() : nullptr;
    };
    SceneObject* tint = nullptr;
    struct Case {
        const char* hit;
        bool red;
    };
    for (const Case c : {Case{"boss struck", false}, Case{"hero struck", true}}) {
        SCOPED_TRACE(c.hit);
        if (c.red)
            f.run.Hero().PlayerAttacked(0, false);
        else
            f.Strike();
        f.run.Frames(1);
        ASSERT_NE(flash(), nullptr);
        tint = f.run.App().ActiveScene().FindPath("HitFlash/Tint");
        ASSERT_NE(tint, nullptr);
        EXPECT_TRUE(tint->ActiveSelf());
        const engine::Vec4 colour = flash()->Colour();
        EXPECT_GT(colour.a, 0.2f);
        EXPECT_EQ(colour.r > colour.b + 0.3f, c.red);
        f.run.Frames(30);  // half a second of real time
        EXPECT_EQ(flash()->Colour().a, 0);
        EXPECT_FALSE(tint->ActiveSelf());
    }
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

TEST(BossFightTest, LandingOnTheBossBlockWithoutAStrikeGetsTheHeroThrownOff) {
    BossFight f(false);
    GameController& level = f.run.Level();
    SceneObject* bossBlock = level.GetNextBlock();
    ASSERT_EQ(bossBlock->GetComponent<Block>()->GetBlockType(), Enums::BLOCK_TYPE::BossBlock);
    const int hearts = f.run.Hero().GetHeartCount();
    const int score = f.run.Hero().GetLandingCount();
    // The hero comes down on the block's top beside the boss, as a landing that missed it.
    const Vec3 top = bossBlock->GetTransform().Position();
    f.run.Hero().GetTransform().SetPosition(top + Vec3(0.6f, 0.5f, 0.6f));
    f.run.Hero().GetRigidbody()->SetVelocity(Vec3(0));
    level.SetCurrentBlock(bossBlock);
    const int c = GameController::BlockIndex(bossBlock);
    f.run.Hero().LandingSuccess(bossBlock);
    EXPECT_FALSE(f.boss->GetComponent<engine::BoxVolume>()->Enabled());
    f.run.Frames(30);  // past the boss's 1 s wait
    EXPECT_EQ(f.run.Hero().GetLandingCount(), score + 1);
    EXPECT_TRUE(f.run.Hero().GetBossAttack());
    EXPECT_TRUE(f.run.Hero().GetIsAttacked());
    EXPECT_EQ(f.Creature()->GetBossHealth(), 3);
    f.run.Frames(60 * 3);
    SceneObject* target = level.GetBlockList()[static_cast<size_t>(c + 3)].Get();
    EXPECT_NEAR(f.boss->GetTransform().Position().x, target->GetTransform().Position().x, 1e-4f);
    EXPECT_NEAR(f.boss->GetTransform().Position().z, target->GetTransform().Position().z, 1e-4f);
    EXPECT_EQ(target->GetComponent<Block>()->GetBlockType(), Enums::BLOCK_TYPE::BossBlock);
    // The boss's block is a plain one now, and the fall off it cost a heart.
    EXPECT_EQ(bossBlock->GetComponent<Block>()->GetBlockType(), Enums::BLOCK_TYPE::NormalBlock);
    EXPECT_EQ(f.run.Hero().GetHeartCount(), hearts - 1);
    // The boss takes strikes again once it stands on its new block.
    EXPECT_TRUE(f.boss->GetComponent<engine::BoxVolume>()->Enabled());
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
