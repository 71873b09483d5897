// Landings on the real game scene: the judgement of the landing distance, known and fresh blocks, the
// skip scores, the combo bells, and the pick-ups.

#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "engine/audio/AudioDebug.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Texture.h"
#include "game/level/Block.h"
#include "game/ui/ShareUIController.h"

namespace brisvane::test {
namespace {

using engine::SceneObject;
using engine::Vec3;
using J = PlayerController::Judgement;

// Drops the hero from just above block onto its top (offset from the centre along x and z), as if a
// jump ended there: a hop starts the jump, then, once the block left has its box back (0.5 s of game
// time), the hero is carried over the block.
void DropOnto(GameSceneRun& run, SceneObject* block, Vec3 offset = Vec3(0)) {
    // One step of charge is enough to start a jump, so the hero is in the air and the coming
    // touchdown is judged as a landing.
    run.Hold(1);
    // 14 frames at 60 a second are 0.23 s of real time, about 0.58 s at a game speed of 2.5, which
    // just clears the 0.5 s wait.
    run.Frames(14);
    const Vec3 top = block->GetTransform().Position();
    // The place is taken from the block and not from the hero, so any drift during the hop has no
    // effect on where the landing is judged.
    run.Hero().GetTransform().SetPosition({top.x + offset.x, top.y + 0.6f, top.z + offset.z});
    // Overwrites what is left of the hop's velocity. Without this the hero could keep rising or
    // slide off the chosen offset.
    run.Hero().GetRigidbody()->SetVelocity({0, -1, 0});
    run.Hero().GetRigidbody()->SetAngularVelocity(Vec3(0));
}

// Index 0 is the first target ahead of the starting block. The list is read afresh on each call,
// since landings change the chain, and at() throws on an index past its end.
SceneObject* ChainBlock(GameSceneRun& run, int i) {
    return run.Level().GetBlockList().at(static_cast<size_t>(i)).Get();
}

// Checks rounding and judgement apart from the physics: no frame runs, the two boxes are simply
// placed and measured.
TEST(LandingJudgement, TheDistanceIsJudgedToTheNearestHundredth) {
    GameSceneRun run;
    engine::Scene& scene = *run.Hero().Owner()->GetScene();
    // A block whose top centre is the origin and a hero box whose bottom sits gap above it.
    SceneObject* block = scene.CreateObject("JudgeBlock");
    // A unit box centred half a unit down spans y from -1 to 0, which puts the middle of its top
    // face on the origin.
    auto* top = block->AddComponent<engine::BoxVolume>();
    top->SetCenter({0, -0.5f, 0});
    top->SetSize(Vec3(1));
    SceneObject* hero = scene.CreateObject("JudgeHero");
    auto* foot = hero->AddComponent<engine::BoxVolume>();
    foot->SetTrigger(true);
    // The unit box reaches 0.5 below its object, so an object height of 0.5 + gap leaves its
    // bottom face exactly gap above the block.
    foot->SetSize(Vec3(1));
    struct Case {
        float gap;
        double judged;
        J judgement;
    };
    // The pairs sit on both sides of a limit: 0.2549 rounds to 0.25 and is still Perfect, 0.2551
    // rounds to 0.26 and is Great; 0.6049 and 0.6051 do the same between Great and Plain. The tie
    // at 0.125 goes to the even hundredth, 0.12.
    for (const Case& c :
         {Case{0.2549f, 0.25, J::Perfect}, Case{0.2551f, 0.26, J::Great}, Case{0.6049f, 0.60, J::Great},
          Case{0.6051f, 0.61, J::Plain}, Case{0.125f, 0.12, J::Perfect}, Case{0.0f, 0.0, J::Perfect}}) {
        hero->GetTransform().SetPosition({0, 0.5f + c.gap, 0});
        const double judged = PlayerController::JudgedValue(PlayerController::LandingDistance(*top, *foot));
        EXPECT_DOUBLE_EQ(judged, c.judged) << c.gap;
        EXPECT_EQ(PlayerController::Judge(judged), c.judgement) << c.gap;
    }
    // The distance is between the two points, not only the height: sideways counts too.
    hero->GetTransform().SetPosition({0.3f, 0.5f, 0.4f});
    // The heights match here, so the sideways offsets alone give sqrt(0.09 + 0.16) = 0.5.
    EXPECT_NEAR(PlayerController::LandingDistance(*top, *foot), 0.5f, 1e-6f);
}

// The plain case the other landings vary: one block ahead, one point, one block counted as jumped,
// and the target moves from chain block 0 to 1.
TEST(Landing, OnTheTargetScoresOneAndTheNextBecomesTheTarget) {
    GameSceneRun run;
    DropOnto(run, ChainBlock(run, 0));
    ASSERT_TRUE(run.WaitUntilReady());
    run.Frames(2);
    EXPECT_EQ(run.Hero().GetLandingCount(), 1);
    EXPECT_EQ(run.Hero().GetJumpedBlockCount(), 1);
    EXPECT_EQ(run.Level().GetCurrentBlock(), ChainBlock(run, 0));
    EXPECT_EQ(run.Level().GetNextBlock(), ChainBlock(run, 1));
    EXPECT_TRUE(ChainBlock(run, 0)->GetComponent<Block>()->GetIsSteppedOn());
    EXPECT_EQ(run.Hero().GetComboCount(), 1) << "a centre landing is Perfect";
}

TEST(Landing, APerfectShowsItsWordOverTheHero) {
    GameSceneRun run;
    DropOnto(run, ChainBlock(run, 0));
    ASSERT_TRUE(run.WaitUntilReady());
    run.Frames(2);
    engine::ParticleEffect* excellent = run.Hero().GetEffect(PlayerController::kLandingExcellentEffect);
    ASSERT_NE(excellent, nullptr);
    EXPECT_TRUE(excellent->IsPlaying());
    SceneObject* text = excellent->Owner()->Find("Fx_Text");
    ASSERT_NE(text, nullptr);
    // The word is a picture on the child effect's material, so the texture's name tells which word
    // and language is shown.
    const auto& picture = text->GetComponent<engine::ParticleEffect>()->Material().mainTexture;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Name(), "Textures/Text_Perfect_Eng");
}

TEST(LandingTexts, EveryLanguageHasBothWordsAsPictures) {
    GameSceneRun run;  // registers the content
    for (const char* path : {"Textures/Text_Great_Eng", "Textures/Text_Perfect_Eng", "Textures/Text_Great_KR",
                             "Textures/Text_Perfect_KR", "Textures/Text_Great_Jp", "Textures/Text_Perfect_Jp",
                             "Textures/Text_Great_Ch_S_T", "Textures/Text_Perfect_Ch_S_T"}) {
        const std::shared_ptr<engine::Texture> t = engine::Texture::Load(path);
        ASSERT_TRUE(t) << path;
        int opaque = 0;
        // Starts at byte 3 and steps by 4 to read the alpha of each RGBA pixel. Counting the
        // nearly opaque ones catches a picture that loads but is blank.
        for (size_t i = 3; i < t->Pixels().size(); i += 4) opaque += t->Pixels()[i] > 200;
        EXPECT_GT(opaque, 1000) << path;
        EXPECT_GT(t->Width(), t->Height()) << path;
    }
}

// The first drop builds a combo of 1 and the second returns to the same block, so the reset to 0
// and the unchanged score can both be seen.
TEST(Landing, BackOnTheBlockLeftScoresNothingEndsTheComboAndMakesNoBlocks) {
    GameSceneRun run;
    DropOnto(run, ChainBlock(run, 0));
    ASSERT_TRUE(run.WaitUntilReady());
    run.Frames(5);
    ASSERT_EQ(run.Hero().GetComboCount(), 1);
    const size_t blocks = run.Level().GetBlockList().size();
    const int created = run.Level().GetCreatedBlockCount();
    // Cleared between the drops so that the count below covers the second landing's sound and not
    // the first's.
    engine::AudioDebug::Clear();
    DropOnto(run, ChainBlock(run, 0));
    ASSERT_TRUE(run.WaitUntilReady());
    run.Frames(2);
    EXPECT_EQ(run.Hero().GetLandingCount(), 1);
    EXPECT_EQ(run.Hero().GetComboCount(), 0);
    EXPECT_EQ(run.Level().GetBlockList().size(), blocks);
    EXPECT_EQ(run.Level().GetCreatedBlockCount(), created);
    EXPECT_EQ(engine::AudioDebug::CountOf("Sounds/SFX/sfx_landing"), 1);
    EXPECT_EQ(GameData::GetBestComboCount(), 5);
}

TEST(Landing, SkippingBlocksScoresTwoOrThree) {
    struct Case {
        int block;
        int score;
        int jumped;
    };
    // Landing on chain block 1 passes block 0 and counts two jumped blocks for two points; block 2
    // counts three for three. The chain makes as many new blocks as were jumped.
    for (const Case& c : {Case{1, 2, 2}, Case{2, 3, 3}}) {
        GameSceneRun run;
        const int created = run.Level().GetCreatedBlockCount();
        DropOnto(run, ChainBlock(run, c.block));
        ASSERT_TRUE(run.WaitUntilReady());
        run.Frames(2);
        EXPECT_EQ(run.Hero().GetLandingCount(), c.score) << c.block;
        EXPECT_EQ(run.Hero().GetJumpedBlockCount(), c.jumped) << c.block;
        EXPECT_EQ(run.Level().GetNextBlock(), ChainBlock(run, c.block + 1)) << c.block;
        EXPECT_EQ(run.Level().GetCreatedBlockCount(), created + c.jumped) << c.block;
    }
}

TEST(Landing, ComboBellsClimbToTheEighthAndStayThere) {
    GameSceneRun run;
    // A combo screenshot needs a score below the best one, which a best score of 0 rules out.
    GameData::PlayerStat()._bestScore = 0;  // no combo screenshots in the way
    engine::AudioDebug::Clear();
    const int coins = GameData::PlayerStatCoin();
    int pickedUp = 0;  // coins lying on the blocks count two each as well
    for (int i = 0; i < 9; ++i) {
        // Adds up the coin sounds of the previous pass before the log is wiped for this one. The
        // last pass has no successor, so its sounds are added after the loop.
        pickedUp += engine::AudioDebug::CountOf("Sounds/SFX/sfx_coin");
        engine::AudioDebug::Clear();
        DropOnto(run, ChainBlock(run, i));
        ASSERT_TRUE(run.WaitUntilReady()) << i;
        run.Frames(2);
        ASSERT_EQ(run.Hero().GetComboCount(), i + 1);
        // Steps 1 to 8 have their own bell, and step 9 must repeat sfx_combo_08.
        const std::string expected = "Sounds/SFX/sfx_combo_0" + std::to_string(std::min(i + 1, 8));
        const engine::PlayedSound* bell = engine::AudioDebug::Last(expected);
        ASSERT_NE(bell, nullptr) << "step " << i + 1 << " plays " << expected;
        EXPECT_NEAR(bell->volume, 0.8f, 1e-4f);
        // Looks through the whole log, so a second, different bell in the same step fails too.
        for (const engine::PlayedSound& s : engine::AudioDebug::Played())
            if (s.clip.find("sfx_combo_") != std::string::npos) {
                EXPECT_EQ(s.clip, expected);
            }
    }
    pickedUp += engine::AudioDebug::CountOf("Sounds/SFX/sfx_coin");
    // Nine combo steps at two coins make 18, and a coin picked up on the way adds two more.
    EXPECT_EQ(GameData::PlayerStatCoin(), coins + 18 + 2 * pickedUp) << "two coins a combo step";
}

TEST(Landing, AComboAboveTheStoredOneBelowTheBestScoreTakesAScreenshot) {
    GameSceneRun run;
    // Keeps the scores of this short run below the best score, leaving the stored combo as the
    // deciding condition: 1 is not above 1, then 2 is, and 2 becomes the new stored value.
    GameData::PlayerStat()._bestScore = 100;
    GameData::SetBestComboCount(1);
    ShareUIController* share = ShareUIController::instance;
    ASSERT_NE(share, nullptr);
    const int before = share->GetScreenShotCount();
    DropOnto(run, ChainBlock(run, 0));
    ASSERT_TRUE(run.WaitUntilReady());
    run.Frames(2);
    EXPECT_EQ(share->GetScreenShotCount(), before) << "combo 1 is not above 1";
    DropOnto(run, ChainBlock(run, 1));
    ASSERT_TRUE(run.WaitUntilReady());
    run.Frames(2);
    EXPECT_EQ(share->GetScreenShotCount(), before + 1);
    EXPECT_EQ(GameData::GetBestComboCount(), 2);
}

TEST(PickUps, AHeartAtThreeHeartsIsConsumedAndACoinGivesTwo) {
    GameSceneRun run;
    engine::Scene& scene = *run.Hero().Owner()->GetScene();
    // Returns a Ref and not a bare pointer, because the tests below ask whether the item still
    // exists after it was picked up.
    auto item = [&](const char* tag) {
        SceneObject* o = scene.CreateObject(tag);
        o->SetTag(tag);
        auto* v = o->AddComponent<engine::BoxVolume>();
        v->SetTrigger(true);
        return engine::Ref<SceneObject>(o);
    };
    ASSERT_EQ(run.Hero().GetHeartCount(), 3);
    engine::Ref<SceneObject> heart = item("heart");
    // The trigger handler is called directly, so the item need not be moved onto the hero. The
    // frame after it gives the item's removal time to take effect.
    run.Hero().OnTriggerStart(*heart->GetComponent<engine::BoxVolume>());
    run.Frames(1);
    EXPECT_EQ(run.Hero().GetHeartCount(), 3);
    EXPECT_FALSE(heart.Get()) << "consumed";

    // Below the three hearts of the start the same pick-up adds one, which shows that the count
    // above stayed at 3 because it was full.
    run.Hero().SetHeartCount(1);
    heart = item("heart");
    run.Hero().OnTriggerStart(*heart->GetComponent<engine::BoxVolume>());
    EXPECT_EQ(run.Hero().GetHeartCount(), 2);

    engine::AudioDebug::Clear();
    const int coins = GameData::PlayerStatCoin();
    engine::Ref<SceneObject> coin = item("coin");
    run.Hero().OnTriggerStart(*coin->GetComponent<engine::BoxVolume>());
    run.Frames(1);
    EXPECT_EQ(GameData::PlayerStatCoin(), coins + 2);
    EXPECT_FALSE(coin.Get());
    EXPECT_EQ(engine::AudioDebug::CountOf("Sounds/SFX/sfx_coin"), 1);
}

}  // namespace
}  // namespace brisvane::test
