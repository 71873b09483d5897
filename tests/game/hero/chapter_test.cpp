// Chapters in the real game scene, headless: the rescue after a first boss kill into chapter 2, the
// connecting platforms of repeated clears and the wrap back to chapter 1 one loop higher with the
// bosses of the second pass, the prison's side, and the opening (pages, skip, pause, quitting).

#include <gtest/gtest.h>

#include <vector>

#include "GameSceneFixture.h"
#include "content/LevelLook.h"
#include "engine/anim/PagePlayer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "game/audio/AudioManager.h"
#include "game/level/Block.h"
#include "game/level/GameSceneUIController.h"
#include "game/level/MonsterController.h"

namespace brisvane {
namespace {

using engine::SceneObject;
using engine::Vec3;
using CHAPTER = Enums::CHAPTER;

// Copies the matching events in the order they were logged, so front() is the earliest and back()
// the latest, and the copies don't change as more frames run. Nothing logged under that type gives
// an empty vector. The const operator[] of nlohmann json needs the key to be there, so every
// logged event must carry a "type".
std::vector<nlohmann::json> EventsOf(const char* type) {
    std::vector<nlohmann::json> out;
    for (const auto& e : RunLog::Events())
        if (e["type"] == type) out.push_back(e);
    return out;
}

// A tap on the middle of a shown element, through the input layer.
void Tap(test::GameSceneRun& run, SceneObject* element) {
    // A failed ASSERT returns from this helper only, not from the test that called it, so the
    // caller goes on after a missing element.
    ASSERT_NE(element, nullptr);
    const engine::Vec2 at = element->GetComponent<engine::UiRect>()->LocalToWindow(engine::Vec2(0));
    // Press and release are injected in separate frames, so the scene runs once with the pointer
    // down and once after it is up. A tap therefore costs two frames of game time.
    engine::Input::InjectPress(at.x, at.y);
    run.Frames(1);
    engine::Input::InjectRelease(at.x, at.y);
    run.Frames(1);
}

// False for a null element and for one without a Button, so callers can poll it without checks of
// their own. The opening tests use it as the sign that a page has played out and may be turned.
bool Interactable(SceneObject* o) {
    const auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && b->IsActiveAndEnabled() && b->Interactable();
}

// Runs frames until done() holds, at most maxFrames; false when it never did.
template <class F>
bool RunUntil(test::GameSceneRun& run, int maxFrames, F done) {
    // The condition is tested before each frame, so one that already holds costs no game time.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        run.Frames(1);
    }
    // The loop tests before it steps, so the outcome of the last frame is still unread here. With
    // maxFrames 3, done() is asked up to four times.
    return done();
}

// ---- The first clear ----

TEST(ChapterClear, AFirstKillRescuesThePrincessAndChapterTwoBegins) {
    test::GameSceneRun run(5);
    RunLog::Begin();
    GameController& level = run.Level();
    PlayerController& hero = run.Hero();
    SceneObject* first = level.GetBlockList()[0].Get();
    // The fight is set up by hand: the hero's block and the one after it are fixed first, because
    // the boss mode below starts from the blocks the level holds as current and next.
    level.SetCurrentBlock(first);
    level.SetNextBlock(first, 1);
    hero.SetBossMode();
    run.Frames(60 * 3);
    SceneObject* boss = level.GetBoss(CHAPTER::Chapter1);
    ASSERT_NE(boss, nullptr);
    // Held as a Ref and not a raw pointer because the cut-scene destroys objects. A Ref turns
    // false once its object is gone, which is how the princess is checked further down.
    engine::Ref<SceneObject> prison = level.GetPrisonBlock(CHAPTER::Chapter1);
    ASSERT_TRUE(prison);
    engine::Ref<SceneObject> princess = prison->Find("PipweN");
    ASSERT_TRUE(princess) << "the prison holds the princess";
    // One point of health is left so that a single contact is the kill.
    boss->GetComponent<MonsterController>()->SetBossHealth(1);
    // The trigger handler is called directly with the boss's box instead of flying the hero into
    // it. The kill and the start of the sequence must both show before another frame runs.
    hero.OnTriggerStart(*boss->GetComponent<engine::BoxVolume>());
    ASSERT_TRUE(hero.GetKilledBoss());
    EXPECT_TRUE(hero.GetChapterSequence());

    // Four seconds in, the blocks ahead vanish and the hero is thrown onto the prison; presses are
    // ignored all through.
    run.Frames(60 * 2);
    EXPECT_TRUE(hero.GetChpaterClear());
    EXPECT_TRUE(prison->Find("helper")->ActiveSelf());
    EXPECT_FALSE(prison->Find("Block_Monster")->ActiveSelf());
    // The number of launches before the press below. It must stay the same during the cut-scene,
    // and it is the mark that play has to exceed at the end of the test.
    const size_t launches = EventsOf("launch").size();
    run.Press();
    // A full charge and release: 40 frames held, then two more so that a launch would have had
    // time to be logged.
    run.Frames(40);
    run.Release();
    run.Frames(2);
    EXPECT_EQ(EventsOf("launch").size(), launches) << "no launch during the cut-scene";
    const int k = GameController::BlockIndex(level.GetCurrentBlock());
    // Vanished blocks keep their slots in the list and only their Refs go empty. The size
    // therefore still counts them, and the loop checks each slot after the hero's block.
    for (int i = k + 1; i < static_cast<int>(level.GetBlockList().size()); ++i)
        EXPECT_FALSE(level.GetBlockList()[static_cast<size_t>(i)]) << "block " << i << " ahead is gone";

    // Both conditions must hold in the same frame: the level has switched to chapter 2 and the
    // hero has been handed back from the sequence.
    ASSERT_TRUE(RunUntil(
        run, 60 * 30, [&] { return level.GetChapter() == CHAPTER::Chapter2 && !hero.GetChapterSequence(); }));
    run.Frames(60 * 2);

    const auto chapters = EventsOf("chapter");
    ASSERT_EQ(chapters.size(), 1u);
    // Logged chapters count from 0, so 1 stands for Chapter2, the chapter being entered and not
    // the one just cleared.
    EXPECT_EQ(chapters[0]["chapter"], 1);
    EXPECT_EQ(chapters[0]["difficulty"], 0);
    EXPECT_EQ(chapters[0]["how"], "rescue");
    EXPECT_TRUE(GameData::PlayerStat()._isCH1Clear);
    EXPECT_FALSE(princess) << "the boss took the princess";
    EXPECT_EQ(engine::FindObject("TemporaryBoss"), nullptr) << "the boss ran ahead and is gone";

    // The new chapter starts from its own platform, 150 ahead of the prison.
    ASSERT_EQ(level.GetStartBlocks().size(), 2u);
    SceneObject* group = level.GetStartBlocks()[1].Get();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name(), "StartBlock1");
    // After a rescue the entry in the list is a group and the block the hero stands on is its
    // child "StartBlock". A connecting platform has no such group and is itself named
    // "StartBlock".
    EXPECT_EQ(level.GetCurrentBlock(), group->Find("StartBlock"));
    const Vec3 platform = group->GetTransform().Position();
    const Vec3 at = hero.GetTransform().Position();
    // The tolerance of 2.5 is half the platform's width of 5, so the hero may stand anywhere on it
    // but not beside it.
    EXPECT_NEAR(at.x, platform.x, 2.5f);
    EXPECT_NEAR(at.z, platform.z, 2.5f);
    EXPECT_NEAR(at.y, 2.98f, 0.1f) << "the hero stands on the platform";
    ASSERT_EQ(level.GetBlockList().size(), 7u);
    const Vec3 block0 = level.GetBlockList()[0]->GetTransform().Position();
    // The new chain begins straight ahead of the platform: the same x, further along +Z.
    EXPECT_FLOAT_EQ(block0.x, platform.x);
    EXPECT_GT(block0.z, platform.z);

    // Chapter 2's look and sound: the canyon's sky, dry ground, its theme.
    const auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // Palettes are indexed from 0 like the logged chapters, so chapter 2 uses palette 1.
    EXPECT_EQ(camera->ClearColor(), engine::ColorFromHex(content::Palette(1).sky));
    SceneObject* centre = level.GetCenterObject();
    // The centre object holds both boxes all the time, and a chapter picks its footing by enabling
    // one and disabling the other.
    EXPECT_FALSE(centre->Find("Water")->GetComponent<engine::BoxVolume>()->Enabled());
    EXPECT_TRUE(centre->Find("Ground")->GetComponent<engine::BoxVolume>()->Enabled());
    EXPECT_EQ(AudioManager::GetSharedInstance()->GetPlayingBgmIndex(), 2);

    // Play goes on.
    EXPECT_FALSE(hero.GetChpaterClear());
    EXPECT_FALSE(hero.GetBossMode());
    // Presses count again now that the sequence is over, so the launch count has to rise above the
    // one taken in the cut-scene.
    run.Hold(20);
    EXPECT_GT(EventsOf("launch").size(), launches);
    RunLog::End();
}

// ---- Connecting platforms ----

TEST(ConnectingPlatforms, EachChapterEndsOnItsPlatformAndChapterThreeCutsTheListBack) {
    test::GameSceneRun run(3);
    GameController& level = run.Level();
    struct Case {
        CHAPTER chapter;
        size_t startBlocks;
    };
    // After chapter 3 only "StartBlock0" and the new platform remain.
    for (const Case& c : {Case{CHAPTER::Chapter1, 2}, Case{CHAPTER::Chapter2, 3}, Case{CHAPTER::Chapter3, 2},
                          Case{CHAPTER::Chapter1, 3}}) {
        const int i = static_cast<int>(c.chapter);
        level.SetChapter(c.chapter);
        // Copied by value before the call, so the expected place doesn't depend on what the call
        // does to the block list.
        const Vec3 last = level.GetBlockList().back()->GetTransform().Position();
        level.CreateStartBlockWithoutEffect(c.chapter);
        ASSERT_EQ(level.GetStartBlocks().size(), c.startBlocks) << i;
        SceneObject* platform = level.GetStartBlocks().back().Get();
        ASSERT_NE(platform, nullptr) << i;
        EXPECT_EQ(platform->Name(), "StartBlock") << i;
        EXPECT_EQ(platform->GetComponent<Block>()->GetBlockType(), Enums::BLOCK_TYPE::ConnectBlock) << i;
        // The platform goes exactly 10 ahead of the last block with no sideways shift. A last
        // block at z 60 would put it at z 70.
        EXPECT_EQ(platform->GetTransform().Position(), last + Vec3(0, 0, 10)) << i;
        EXPECT_EQ(level.GetStartBlocks()[0]->Name(), "StartBlock0") << i;
    }
}

// Bosses fought by the bot with every chapter cleared before: each chapter ends on its connecting
// platform, chapter 3 leads back to chapter 1 one loop higher, and the second pass's boss is the one the
// fight reaches.
TEST(ConnectingPlatforms, ThreeRepeatedClearsWrapToChapterOneWithItsNewBoss) {
    PlayDriver::Options options;
    options.autoplay = 1.0f;
    options.seed = 12;
    PlayDriver driver(options);
    test::GameSceneRun run(12, true, &driver);
    PlayerStatistics& record = GameData::PlayerStat();
    // With these flags set a boss kill is logged as "connect" and leads on by a platform. Without
    // them the kill would be a first clear and go through the rescue. They are set before the
    // first frame is run here.
    record._isCH1Clear = record._isCH2Clear = record._isCH3Clear = true;
    RunLog::Begin();
    GameController& level = run.Level();
    // Walks the whole log in order on every call and counts boss strikes only once a "wrap" event
    // has gone by, so strikes from the first pass don't end the wait. The type is compared first
    // because "how" and "action" are read only from events of the matching type.
    auto strikesAfterWrap = [] {
        bool wrapped = false;
        int strikes = 0;
        for (const auto& e : RunLog::Events()) {
            if (e["type"] == "chapter" && e["how"] == "wrap") wrapped = true;
            if (wrapped && e["type"] == "boss" && e["action"] == "strike") ++strikes;
        }
        return strikes;
    };
    ASSERT_TRUE(RunUntil(run, 200000, [&] { return strikesAfterWrap() >= 1; })) << "the bot never got there";

    std::vector<nlohmann::json> chapters;
    for (const auto& e : EventsOf("chapter")) chapters.push_back(e);
    // Must stop the test when there are fewer than three, because n - 3 below is unsigned and
    // would wrap round to a huge index.
    ASSERT_GE(chapters.size(), 3u);
    // The last three changes lead up to the wrap (a death may have restarted the run before them).
    const size_t n = chapters.size();
    // Chapters count from 0: into Chapter2, into Chapter3, then back into Chapter1 with the
    // difficulty raised to 1. With five logged changes, entries 2, 3 and 4 are compared.
    const struct {
        int chapter, difficulty;
        const char* how;
    } expected[3] = {{1, 0, "connect"}, {2, 0, "connect"}, {0, 1, "wrap"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chapters[n - 3 + i]["chapter"], expected[i].chapter) << i;
        EXPECT_EQ(chapters[n - 3 + i]["difficulty"], expected[i].difficulty) << i;
        EXPECT_EQ(chapters[n - 3 + i]["how"], expected[i].how) << i;
    }
    EXPECT_EQ(run.Hero().GetDifficultyLevel(), 1);
    EXPECT_EQ(level.GetChapter(), CHAPTER::Chapter1);
    // The second pass's chapter 1 boss is fought; the first pass's left no object behind.
    EXPECT_GE(level.GetBossList().size(), 4u);
    SceneObject* boss = level.GetBoss(CHAPTER::Chapter1);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss, level.GetBossList().back().Get());
    // Written as i + 1 < size so that the last entry, the living boss, is left out without
    // subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < level.GetBossList().size(); ++i)
        EXPECT_FALSE(level.GetBossList()[i]) << "boss " << i << " of an earlier fight";
    // The start platforms of a later pass: "StartBlock0" and the platform after chapter 3.
    ASSERT_EQ(level.GetStartBlocks().size(), 2u);
    EXPECT_EQ(level.GetStartBlocks()[1]->GetComponent<Block>()->GetBlockType(),
              Enums::BLOCK_TYPE::ConnectBlock);
    RunLog::End();
}

// ---- The chapter title of the first run ----

TEST(ChapterTitle, TheFirstRunsTitleWaitsUntilTheTitleScreenIsLeft) {
    content::RegisterAll();
    engine::test::HeadlessApp app(6);
    // Player data is global and outlives a single test, so it is reset to defaults here before the
    // scene reads it.
    GameData::PlayerStat() = PlayerStatistics();
    // With the opening marked as watched the scene comes up on the title screen, which is the
    // state this test needs.
    GameData::SetOpeningWatched(true);
    ASSERT_TRUE(app.GetApp().LoadSceneNow("GameScene"));
    app.Step(60);
    GameSceneUIController* ui = GameSceneUIController::_sharedInstance;
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(MainUIController::Instance()->GetStartTouchStatus());
    EXPECT_FALSE(ui->GetChapterTitle()->ActiveSelf()) << "not over the title screen";
    // The test leaves the title screen itself, so the chapter title can be checked on both sides
    // of that moment.
    MainUIController::Instance()->TouchToStart();
    app.Step(2);
    EXPECT_TRUE(ui->GetChapterTitle()->ActiveSelf()) << "the run's start shows it";
}

// ---- The prison's side ----

TEST(PrisonSide, ThePrisonStandsOnTheSideFacingTheMiddleOfTheScreen) {
    test::GameSceneRun run(4);
    GameController& level = run.Level();
    const auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    SceneObject* first = level.GetBlockList()[0].Get();
    SceneObject* next = level.GetBlockList()[1].Get();
    level.SetCurrentBlock(first);
    level.SetNextBlock(first, 1);
    ASSERT_EQ(level.GetNextBlock(), next);
    const float half = static_cast<float>(engine::Screen::Width() / 2);
    // Copied by value because the block is moved in each case below, while the expected z is still
    // measured from its first place.
    const Vec3 base = next->GetTransform().Position();
    // Projects at the block's own height and depth. With another y or z the same world x could
    // land on a different screen column.
    auto screenX = [&](float x) { return camera->WorldToScreenPoint({x, base.y, base.z}).x; };
    // The last world x left of the middle or on it, found by halving (screen x grows toward +X here).
    float lo = base.x - 40, hi = base.x + 40;
    // The halving needs the middle of the screen to lie between the two ends, so both are checked
    // first.
    ASSERT_LE(screenX(lo), half);
    ASSERT_GT(screenX(hi), half);
    // Each step keeps lo on or left of the middle and hi right of it. Sixty halvings of a span of
    // 80 go far below what a float can tell apart, so the two end up as neighbouring values, the
    // tightest cases on either side of the boundary.
    for (int i = 0; i < 60; ++i) {
        const float mid = (lo + hi) / 2;
        (screenX(mid) > half ? hi : lo) = mid;
    }
    struct Case {
        const char* where;
        float x;
        bool left;
    };
    // Only a block strictly right of the middle gets the flag. A block exactly on the middle
    // counts as the left half, which the lo case pins down.
    for (const Case& c : {Case{"right half", base.x + 8, true}, Case{"left half", base.x - 8, false},
                          Case{"at the middle", lo, false}, Case{"just right of it", hi, true}}) {
        next->GetTransform().SetPosition({c.x, base.y, base.z});
        // Clears the boss of the previous case so that each prison is built afresh for the block's
        // new place.
        level.DeleteBossList();
        level.SetBoss(CHAPTER::Chapter1, next);
        run.Frames(2);
        SceneObject* prison = level.GetPrisonBlock(CHAPTER::Chapter1);
        ASSERT_NE(prison, nullptr) << c.where;
        EXPECT_EQ(level.GetPrisionDirecton(), c.left) << c.where;
        const Vec3 p = prison->GetTransform().Position();
        // The x offset is -3.5 on both sides and only z changes sign. A block at base.x + 8 gets
        // its prison at base.x + 4.5 and base.z - 3.5, one at base.x - 8 at base.x - 11.5 and
        // base.z + 3.5.
        EXPECT_FLOAT_EQ(p.x, c.x - 3.5f) << c.where;
        EXPECT_FLOAT_EQ(p.z, base.z + (c.left ? -3.5f : 3.5f)) << c.where;
    }
}

// ---- The opening ----

TEST(Opening, QuittingDuringItShowsItAgainOnTheNextStart) {
    {
        // The second argument false starts the scene in the opening. The surrounding braces end
        // this run's life, which is the quitting that the test is about.
        test::GameSceneRun run(8, false);
        run.Frames(60 * 4);
        GameController& level = run.Level();
        EXPECT_TRUE(level.GetOpeningSceneStatus());
        EXPECT_TRUE(level.GetBlockList().empty()) << "the chain waits for the introduction";
        EXPECT_EQ(engine::FindObject("Main Camera"), nullptr) << "the game camera is hidden";
        EXPECT_LT(glm::length(run.Hero().GetTransform().Position() - PlayerController::kIntroPosition), 0.1f)
            << "the hero waits on the opening's stage";
        EXPECT_TRUE(level.GetSkipButton()->ActiveSelf());
    }
    // Read after the first run has been torn down and before the next is built, so marking the
    // opening as watched during shutdown would show up here.
    EXPECT_FALSE(GameData::GetOpeningWatched()) << "quitting during the opening keeps it unwatched";
    test::GameSceneRun again(8, false);
    again.Frames(10);
    EXPECT_TRUE(again.Level().GetOpeningSceneStatus());
}

TEST(Opening, PagesTurnWhenTheHintShowsAPauseHoldsThePageAndTheLastPageBeginsChapterOne) {
    // Logging starts before the scene is built, because the opening's "shown" event is expected as
    // the first entry and comes early.
    RunLog::Begin();
    test::GameSceneRun run(9, false);
    GameController& level = run.Level();
    SceneObject* press = level.GetOpeningButton();
    SceneObject* hint = level.GetButtonAni();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(Interactable(press)) << "the first page plays out first";
    ASSERT_TRUE(RunUntil(run, 60 * 10, [&] { return Interactable(press); }));
    EXPECT_TRUE(hint->ActiveSelf());
    auto* pages = engine::FindObject("OpeningGraphic")->GetComponent<engine::PagePlayer>();

    Tap(run, press);
    // The page number counts from 0 while the page names count from 1, so page 1 is "page2".
    EXPECT_EQ(level.GetOpeningPage(), 1);
    EXPECT_EQ(pages->Current()->name, "page2");
    EXPECT_FALSE(Interactable(press));
    // Lets the new page play for a while so that the pause falls inside it and not at its start.
    run.Frames(20);
    // The pause screen's pause holds the page; the resume goes on from where it was.
    run.Hero().OnPauseHero();
    const float held = pages->TrackTime();
    run.Frames(30);
    // Three checks tell a held page from a restarted or skipping one: the track time is unchanged
    // after 30 paused frames, unchanged right after the resume, and larger once frames run again.
    EXPECT_FLOAT_EQ(pages->TrackTime(), held);
    run.Hero().OnResumeHero();
    EXPECT_FLOAT_EQ(pages->TrackTime(), held);
    run.Frames(5);
    EXPECT_GT(pages->TrackTime(), held);

    // Turns on to "page3" and then "page4". The last page gets no tap: the wait after the loop
    // expects the opening to end by itself.
    for (int page = 2; page <= 3; ++page) {
        ASSERT_TRUE(RunUntil(run, 60 * 10, [&] { return Interactable(press); })) << page;
        Tap(run, press);
        EXPECT_EQ(pages->Current()->name, "page" + std::to_string(page + 1));
    }
    ASSERT_TRUE(RunUntil(run, 60 * 10, [&] { return !level.GetOpeningSceneStatus(); }));
    const auto opening = EventsOf("opening");
    ASSERT_FALSE(opening.empty());
    EXPECT_EQ(opening.front()["action"], "shown");
    EXPECT_EQ(opening.back()["action"], "finished");
    EXPECT_FALSE(GameData::GetOpeningWatched()) << "watched only once the introduction runs";
    // The order matters: the opening closes first, the introduction then marks it as watched, and
    // only after that does the hero's sequence end and play begin.
    ASSERT_TRUE(RunUntil(run, 60 * 10, [&] { return GameData::GetOpeningWatched(); }));
    ASSERT_TRUE(RunUntil(run, 60 * 20, [&] { return !run.Hero().GetChapterSequence(); }));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), PlayerController::kPlayTimeScale)
        << "the first run plays at the speed of every later run";
    EXPECT_EQ(level.GetChapter(), CHAPTER::Chapter1);
    EXPECT_TRUE(EventsOf("chapter").empty()) << "the first run keeps chapter 1";
    RunLog::End();
}

// The chain of a first start after the opening, built once by the introduction.
std::vector<Vec3> ChainAfterSkip(uint64_t seed) {
    RunLog::Begin();
    test::GameSceneRun run(seed, false);
    GameController& level = run.Level();
    std::vector<Vec3> chain;
    EXPECT_TRUE(RunUntil(run, 60 * 5, [&] { return level.GetSkipButton()->ActiveSelf(); }));
    Tap(run, level.GetSkipButton());
    EXPECT_FALSE(level.GetOpeningSceneStatus());
    EXPECT_TRUE(RunUntil(run, 60 * 10, [&] { return GameData::GetOpeningWatched(); }));
    EXPECT_TRUE(RunUntil(run, 60 * 20, [&] { return !run.Hero().GetChapterSequence(); }));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), PlayerController::kPlayTimeScale)
        << "the first run after a skipped opening plays at the speed of every later run";
    run.Frames(60);
    const auto opening = EventsOf("opening");
    EXPECT_EQ(opening.back()["action"], "skipped");
    // Counts blocks created, not blocks in the list, so a chain that was built and then replaced
    // by a second one would show as 14.
    EXPECT_EQ(level.GetCreatedBlockCount(), 7) << "one chain, not two";
    const SceneObject* start = level.GetStartBlock();
    const Vec3 at = run.Hero().GetTransform().Position();
    // Thrown from the opening's stage onto the start platform (5 wide), where it stands.
    EXPECT_NEAR(at.x, start->GetTransform().Position().x, 0.5f);
    EXPECT_NEAR(at.z, start->GetTransform().Position().z, 2.5f);
    EXPECT_NEAR(at.y, 2.98f, 0.1f);
    EXPECT_TRUE(engine::Camera::Main() != nullptr);
    // An emptied slot is written as a marker position, which keeps the result as long as the block
    // list and lets two chains be compared slot by slot.
    for (const auto& b : level.GetBlockList()) chain.push_back(b ? b->GetTransform().Position() : Vec3(-1));
    RunLog::End();
    return chain;
}

TEST(Opening, SkippingItBuildsTheChainOnceAndTheSeedRepeatsIt) {
    const std::vector<Vec3> a = ChainAfterSkip(14);
    ASSERT_EQ(a.size(), 7u);
    // The first run is destroyed when the helper returns, so the two scenes never overlap.
    // Positions are compared exactly, with no tolerance: the same seed must give the same floats.
    EXPECT_EQ(ChainAfterSkip(14), a);
}

}  // namespace
}  // namespace brisvane
