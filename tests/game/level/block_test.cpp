// Blocks drawing their contents: the shares, the first block without monsters, the last heart,
// the boss block and the monster lookup.

#include "game/level/Block.h"

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "content/Content.h"
#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "game/hero/PlayerController.h"
#include "game/progress/GameData.h"

namespace brisvane::test {
namespace {

using BLOCK_ITEM = Enums::BLOCK_ITEM;
using BLOCK_TYPE = Enums::BLOCK_TYPE;
using engine::SceneObject;

// Gives each test a block built from the game's own prefabs and a headless app to run frames in.
// The content is registered once, before the first test, because Make looks its template up by
// path. Tests that need another difficulty must set it before calling Make, since the block takes
// its shares from the player's progress during its first frame.
class BlockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content::RegisterAll(); }
    // The statistics are reached through a static function and outlive a test, so each test starts
    // from default-constructed ones.
    void SetUp() override { GameData::PlayerStat() = PlayerStatistics(); }

    // A chain block made from a template, named as the chain would name it, after its first frame.
    Block* Make(const char* name, const char* path = "Prefabs/Blocks/Chapter1/Square01") {
        // The path must belong to a registered prefab, as the result of Find is dereferenced at
        // once.
        SceneObject* o = engine::Instantiate(*engine::Prefabs::Find(path));
        // The name is set before the first frame runs, so the block already has its place in the
        // chain then; "0" stands for the first block.
        o->SetName(name);
        app.Step();
        return o->GetComponent<Block>();
    }

    // Tally of one Draw call; each round adds to one of the four counts, so they sum to n as long
    // as the item is one of the four handled kinds.
    struct Shares {
        int empty = 0, coin = 0, heart = 0, monster = 0;
    };
    // Draws n times from a fresh item each time; checks the item matches what is shown.
    Shares Draw(Block* b, int n) {
        Shares s;
        SceneObject* o = b->Owner();
        for (int i = 0; i < n; ++i) {
            // Clears the item left by the previous round, so a count can't come from an earlier
            // draw.
            b->SetBlockItem(BLOCK_ITEM::None);
            b->SetBlockItems();
            const bool coin = o->Find("Coin")->ActiveSelf(), heart = o->Find("Heart")->ActiveSelf();
            int monsters = 0;
            // Only direct children tagged as monsters count, and only active ones: a template
            // holds its monsters hidden, and a monster draw must show exactly one of them.
            for (auto& t : o->GetTransform().Children())
                if (t->Owner()->CompareTag("monster") && t->Owner()->ActiveSelf()) ++monsters;
            switch (b->GetBlockItem()) {
                case BLOCK_ITEM::None:
                    ++s.empty;
                    EXPECT_FALSE(coin || heart || monsters);
                    break;
                case BLOCK_ITEM::BlockCoin:
                    ++s.coin;
                    EXPECT_TRUE(coin && !heart && !monsters);
                    break;
                case BLOCK_ITEM::BlockHeart:
                    ++s.heart;
                    EXPECT_TRUE(heart && !coin && !monsters);
                    break;
                case BLOCK_ITEM::BlockMonster:
                    ++s.monster;
                    EXPECT_TRUE(!coin && !heart && monsters == 1);
                    break;
            }
        }
        return s;
    }

    engine::test::HeadlessApp app{3};
};

TEST_F(BlockTest, ANewPlayersBlocksDrawTheirSharesOfCoinsHeartsAndMonsters) {
    Block* b = Make("5");
    EXPECT_FLOAT_EQ(b->GetBasicBlockRate(), 0.85f);
    // The monster rate is a share of the plain draws, not of all draws, hence the product 0.85 x
    // 0.15 = 0.1275 below.
    EXPECT_FLOAT_EQ(b->GetMonsterBlockRate(), 0.15f);
    const int n = 20000;
    Shares s = Draw(b, n);
    // Plain 85 % (15 % of them with a monster), coin 10 %, heart 5 %; bounds about five sigma.
    EXPECT_NEAR(s.empty / double(n), 0.85 * 0.85, 0.016);
    // With 20000 draws one sigma is sqrt(0.1275 x 0.8725 / 20000), about 0.0024, so five give
    // 0.012.
    EXPECT_NEAR(s.monster / double(n), 0.85 * 0.15, 0.012);
    EXPECT_NEAR(s.coin / double(n), 0.10, 0.011);
    EXPECT_NEAR(s.heart / double(n), 0.05, 0.008);
}

TEST_F(BlockTest, HigherDifficultyBringsMoreMonstersAndFewerHearts) {
    // Must come before Make, otherwise the block would spend its first frame with the shares of
    // level 0.
    GameData::SetDifficultyLevel(1);
    Block* b = Make("5");
    EXPECT_FLOAT_EQ(b->GetMonsterBlockRate(), 0.45f);
    const int n = 20000;
    Shares s = Draw(b, n);
    // 0.89 x 0.45 is about 0.40, or some 8000 monsters in 20000 draws.
    EXPECT_NEAR(s.monster / double(n), 0.89 * 0.45, 0.018);
    EXPECT_NEAR(s.heart / double(n), 0.01, 0.004);
}

TEST_F(BlockTest, TheFirstBlockOfAChainNeverShowsAMonster) {
    GameData::SetDifficultyLevel(1);
    Block* b = Make("0");
    // At this difficulty a later block would show about 2000 monsters in 5000 draws, so a count of
    // zero can't be luck.
    Shares s = Draw(b, 5000);
    EXPECT_EQ(s.monster, 0);
    EXPECT_GT(s.coin, 0) << "it still carries coins";
    EXPECT_GT(s.empty, 0);
}

TEST_F(BlockTest, AHeartDrawGivesNothingWhileTheHeroHasOneHeartLeft) {
    SceneObject* hero = app.ActiveScene().CreateObject("Hero");
    auto* player = hero->AddComponent<PlayerController>();
    Block* b = Make("3");
    const int hearts[] = {1, 2, 3};
    for (int h : hearts) {
        player->SetHeartCount(h);
        // A new player's heart share is 5 %, so about 200 hearts are expected in 4000 draws; the
        // limit of 100 leaves ample room for chance.
        Shares s = Draw(b, 4000);
        if (h == 1)
            EXPECT_EQ(s.heart, 0);
        else
            EXPECT_GT(s.heart, 100) << h << " hearts";
    }
}

TEST_F(BlockTest, ChapterFourKeepsTheTemplatesShares) {
    // Before its first frame the block still has its template's shares.
    SceneObject* o = engine::Instantiate(*engine::Prefabs::Find("Prefabs/Blocks/Chapter2/Mesa00"));
    Block* b = o->GetComponent<Block>();
    // Chapter 4 has no rates of its own, so the call leaves the values from the template in place.
    b->SetBlockItemRate(Enums::CHAPTER::Chapter4);
    EXPECT_FLOAT_EQ(b->GetBasicBlockRate(), 0.87f);
    EXPECT_FLOAT_EQ(b->GetHeartBlockRate(), 0.03f);
    EXPECT_FLOAT_EQ(b->GetMonsterBlockRate(), 0.25f);
    // The same call for a chapter that has rates does replace them, which shows that the values
    // above were kept and not merely equal.
    b->SetBlockItemRate(Enums::CHAPTER::Chapter3);
    EXPECT_FLOAT_EQ(b->GetBasicBlockRate(), 0.89f);
    EXPECT_FLOAT_EQ(b->GetMonsterBlockRate(), 0.35f);
}

TEST_F(BlockTest, BossBlockHidesEverythingAndDeleteItemKeepsKindAndItem) {
    Block* b = Make("9");
    SceneObject* coin = b->Owner()->Find("Coin");
    // Shown by hand, because the draw in the first frame may have picked something else.
    coin->SetActive(true);
    b->SetBlockItem(BLOCK_ITEM::BlockCoin);
    b->DeleteItem();
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(b->GetBlockItem(), BLOCK_ITEM::BlockCoin);
    EXPECT_EQ(b->GetBlockType(), BLOCK_TYPE::NormalBlock);

    SceneObject* monster = b->Owner()->Find("Monster_Slime");
    monster->SetActive(true);
    // Unlike DeleteItem, which only hides the contents, this also changes the kind and resets the
    // item to None.
    b->MakeBossBlock();
    EXPECT_EQ(b->GetBlockType(), BLOCK_TYPE::BossBlock);
    EXPECT_EQ(b->GetBlockItem(), BLOCK_ITEM::None);
    EXPECT_FALSE(monster->ActiveSelf());
}

TEST_F(BlockTest, ActiveMonsterLookupReportsADestroyedMonsterAsDead) {
    Block* b = Make("6");
    b->DeleteItem();  // whatever the block's own draw showed
    SceneObject* monster = b->Owner()->Find("Monster_Slime");
    ASSERT_NE(monster, nullptr);
    monster->SetActive(true);
    b->SetMonsterDeadOrNot(true);
    // The lookup also refreshes the dead flag: it was set to true above and must read false
    // afterwards, so the order of these two checks matters.
    EXPECT_EQ(b->GetActivedMonster(), monster);
    EXPECT_FALSE(b->GetMonsterDeadOrNot());
    engine::Destroy(monster);
    // The frame lets the destruction take effect before the lookup runs again.
    app.Step();
    EXPECT_EQ(b->GetActivedMonster(), nullptr);
    EXPECT_TRUE(b->GetMonsterDeadOrNot());
}

TEST_F(BlockTest, StartPlatformsKeepTheirContentsAndStartNotSteppedOn) {
    SceneObject* group = engine::Instantiate(*engine::Prefabs::Find("Prefabs/StartBlock1"));
    Block* b = group->Find("StartBlock")->GetComponent<Block>();
    ASSERT_NE(b, nullptr);
    // Both flags are set before the first frame to see which of them it resets: stepped-on goes
    // back to false, the dead flag stays.
    b->SetIsSteppedOn(true);
    b->SetMonsterDeadOrNot(true);
    app.Step();
    EXPECT_EQ(b->GetBlockType(), BLOCK_TYPE::StartBlock);
    EXPECT_EQ(b->GetBlockItem(), BLOCK_ITEM::None);
    EXPECT_FALSE(b->GetIsSteppedOn());
    EXPECT_EQ(b->GetActivedMonster(), nullptr);
    EXPECT_TRUE(b->GetMonsterDeadOrNot()) << "no monster list: the flag stays";
}

}  // namespace
}  // namespace brisvane::test

namespace brisvane::test {
namespace {

TEST_F(BlockTest, TheBlockSquashesWithTheChargeAndSpringsBackOnRelease) {
    Block* b = Make("2");
    engine::Animator* animator = b->GetAnimator();
    ASSERT_NE(animator, nullptr);
    SceneObject* mesh = b->Owner()->Find("Mesh");
    // Reads the scale anew at each call, so every check sees the current frame.
    auto height = [&] { return mesh->GetTransform().LocalScale().y; };
    EXPECT_FLOAT_EQ(height(), 1.0f);
    const int jumpSpeed = engine::Animator::StringToHash("JumpSpeed");
    for (float power : {5.0f, 25.0f}) {
        animator->SetFloat(jumpSpeed, power);
        app.Step(2);
        // Full power of 25 takes a fifth off the height: 5 gives 0.96 and 25 gives 0.8.
        EXPECT_NEAR(height(), 1.0f - 0.2f * power / 25.0f, 1e-3f) << "power " << power;
    }
    animator->SetTrigger(engine::Animator::StringToHash("Jump"));
    // Nine frames after the release the spring is in its overshoot, above the rest height.
    app.Step(9);
    EXPECT_GT(height(), 1.0f) << "springs past its height";
    // The charge is taken away as well, so that the block can settle at exactly 1 and not at a
    // squashed height.
    animator->SetFloat(jumpSpeed, 0);
    app.Step(60);
    EXPECT_FLOAT_EQ(height(), 1.0f);
    // The solid volume does not move with the picture.
    EXPECT_FLOAT_EQ(b->Owner()->GetComponent<engine::BoxVolume>()->WorldBounds().Max().y,
                    b->Owner()->GetTransform().Position().y);
}

TEST_F(BlockTest, PickUpsAndMonstersAreTriggersAndTheBlockIsSolid) {
    Block* b = Make("8", "Prefabs/Blocks/Chapter3/Toadstool01");
    EXPECT_FALSE(b->Owner()->GetComponent<engine::BoxVolume>()->IsTrigger());
    int triggers = 0;
    for (auto* t : b->Owner()->GetTransform().Children())
        if (auto* v = t->Owner()->GetComponent<engine::BoxVolume>()) {
            EXPECT_TRUE(v->IsTrigger()) << t->Owner()->Name();
            ++triggers;
        }
    // Children without a volume are skipped above, so this minimum keeps the test from passing
    // with nothing checked.
    EXPECT_GE(triggers, 4);
}

}  // namespace
}  // namespace brisvane::test
