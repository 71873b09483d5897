// The in-game display on the real game scene: hearts for every count, the score and the combo counter,
// the chapter title and the boss warning with their texts and timings, the restart handler's steps, what
// of it shows over the screens, and the layout inside the safe area with every text fitting in all five
// languages and the coins clear of the windows below them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "content/ScreenKit.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiRect.h"
#include "game/audio/AudioManager.h"
#include "game/costume/CostumeUIController.h"
#include "game/costume/GachaUIController.h"
#include "game/level/Block.h"
#include "game/level/GameSceneUIController.h"
#include "game/level/HeroFacts.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/RunHooks.h"
#include "game/ui/ShareUIController.h"

namespace brisvane::test {
namespace {

using engine::SceneObject;
using Language = LocalizationParsingManager::LanguageType;

class InGameDisplayTest : public ::testing::Test {
protected:
    GameSceneUIController& Ui() { return *GameSceneUIController::_sharedInstance; }
    SceneObject* Title() { return Ui().GetChapterTitle(); }
    SceneObject* Warning() { return Ui().GetBossModeUI(); }
    int FullHearts() {
        int n = 0;
        for (int i = 0; i < 3; ++i) n += Ui().GetHeartImage(i)->GetTexture() == Ui().GetHeartOn();
        return n;
    }
    // The text a table key has in the current language.
    static std::string TableText(const std::string& key) {
        const std::string* t = LocalizationParsingManager::instance()->LocalizationText(key);
        return t ? *t : "(missing " + key + ")";
    }
    static std::string LabelText(SceneObject* parent, const char* child) {
        return parent->Find(child)->GetComponent<engine::Label>()->Text();
    }
    // Game seconds from now until the object goes off (frames of the scene's own time scale).
    double SecondsUntilHidden(SceneObject* o, double limit = 30) {
        const double from = engine::Time::GameTime();
        while (o->ActiveSelf() && engine::Time::GameTime() - from < limit) run.Frames(1);
        return engine::Time::GameTime() - from;
    }
    // Lets the title that the run's own reset may have started run out.
    void QuietTitle() {
        const double from = engine::Time::GameTime();
        while (engine::Time::GameTime() - from < GameSceneUIController::kChapterTitleSeconds + 0.5)
            run.Frames(1);
        ASSERT_FALSE(Title()->ActiveSelf());
    }
    double Frame() const { return engine::Time::TimeScale() / 60.0; }

    GameSceneRun run;
};

TEST_F(InGameDisplayTest, HeartsShowZeroToThreeAndIgnoreAnyOtherCount) {
    ASSERT_NE(GameSceneUIController::_sharedInstance, nullptr);
    EXPECT_EQ(FullHearts(), run.Hero().GetHeartCount()) << "the display starts with the hero's hearts";
    for (int count : {0, 1, 2, 3}) {
        Ui().SetPlayerHeart(count);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Ui().GetHeartImage(i)->GetTexture(), i < count ? Ui().GetHeartOn() : Ui().GetHeartOff())
                << "heart " << i << " of " << count;
    }
    Ui().SetPlayerHeart(2);
    for (int other : {5, 4, -1}) {
        Ui().SetPlayerHeart(other);
        EXPECT_EQ(FullHearts(), 2) << other << " changed the hearts";
        EXPECT_EQ(Ui().GetHeartImage(2)->GetTexture(), Ui().GetHeartOff());
    }
}

TEST_F(InGameDisplayTest, ScoreComboAndCoinAnchor) {
    for (int score : {0, 7, 1234}) {
        Ui().SetScore(score);
        EXPECT_EQ(Ui().GetScoreLabel()->Text(), std::to_string(score));
    }
    SceneObject* combo = Ui().GetComboEffect();
    EXPECT_FALSE(combo->ActiveSelf()) << "no combo before the first";
    Ui().SetOnComboUI(true);
    EXPECT_TRUE(combo->ActiveSelf());
    auto* clips = combo->GetComponent<engine::ClipPlayer>();
    Ui().SetComboEffect(3);
    run.Frames(10);
    // A new combo plays the pop again from its start.
    Ui().SetComboEffect(4);
    EXPECT_TRUE(clips->IsPlaying(GameSceneUIController::kComboClip));
    EXPECT_EQ(clips->Time(), 0);
    EXPECT_EQ(combo->Find("Text_Num")->GetComponent<engine::NumberLabel>()->Text(), "4");
    Ui().SetOnComboUI(false);
    EXPECT_FALSE(combo->ActiveSelf());

    Ui().SetOffCoinAnchor(false);
    EXPECT_FALSE(Ui().GetCoinAnchor()->ActiveSelf());
    Ui().SetOffCoinAnchor(true);
    EXPECT_TRUE(Ui().GetCoinAnchor()->ActiveSelf());
    EXPECT_NE(Ui().GetCoinAnchor()->GetComponent<CoinUIDataController>(), nullptr);
}

TEST_F(InGameDisplayTest, ChapterTitleAndBossWarningNameTheCurrentChapter) {
    QuietTitle();
    const struct {
        Enums::CHAPTER chapter;
        const char* heading;  // nullptr: the texts stay as they were
        const char* theme;
        const char* boss;
    } cases[] = {
        {Enums::CHAPTER::Chapter1, "CHAPTER 1", "Game_CH1", "Game_Boss_01"},
        {Enums::CHAPTER::Chapter2, "CHAPTER 2", "Game_CH2", "Game_Boss_02"},
        {Enums::CHAPTER::Chapter3, "CHAPTER 3", "Game_CH3", "Game_Boss_03"},
        {Enums::CHAPTER::Chapter4, nullptr, "Game_CH3", "Game_Boss_03"},
    };
    for (const auto& c : cases) {
        run.Level().SetChapter(c.chapter);
        const std::string before = LabelText(Title(), "Text");
        Ui().StartRoutine(Ui().ShowChapterTitle());
        Ui().StartRoutine(Ui().StartBossModeUI());
        EXPECT_TRUE(Title()->ActiveSelf());
        EXPECT_TRUE(Warning()->ActiveSelf());
        EXPECT_EQ(LabelText(Title(), "Text"), c.heading ? c.heading : before);
        EXPECT_EQ(Title()->Find("Text_ThemeName")->GetComponent<LocalizationTextSetting>()->GetKey(),
                  c.theme);
        EXPECT_EQ(LabelText(Title(), "Text_ThemeName"), TableText(c.theme));
        EXPECT_EQ(LabelText(Warning(), "Text_BossName"), TableText(c.boss));
        Ui().SetOffBossUI();
        EXPECT_FALSE(Warning()->ActiveSelf()) << "the warning can go early";
        QuietTitle();
    }
}

TEST_F(InGameDisplayTest, TheTitleStaysEightSecondsAndASecondStartDoesNotExtendIt) {
    QuietTitle();
    Ui().StartRoutine(Ui().ShowChapterTitle());
    EXPECT_NEAR(SecondsUntilHidden(Title()), 8.0, Frame() + 1e-6);

    Ui().StartRoutine(Ui().ShowChapterTitle());
    const double first = engine::Time::GameTime();
    while (engine::Time::GameTime() - first < 3) run.Frames(1);
    Ui().StartRoutine(Ui().ShowChapterTitle());
    SecondsUntilHidden(Title());
    EXPECT_NEAR(engine::Time::GameTime() - first, 8.0, Frame() + 1e-6) << "hidden 8 s after the first start";
}

TEST_F(InGameDisplayTest, TheBossWarningStaysTenSeconds) {
    Ui().StartRoutine(Ui().StartBossModeUI());
    EXPECT_NEAR(SecondsUntilHidden(Warning()), 10.0, Frame() + 1e-6);
}

// The restart handler, step by step. A stand-in hero records the dressing, so that the run's own reset
// (which changes the music itself) stays out of the way.
class RecordingHero final : public HeroFacts {
public:
    int GetHeartCount() const override { return 3; }
    int GetDifficultyLevel() const override { return 0; }
    bool GetCameraMove() const override { return false; }
    bool GetChpaterClear() const override { return false; }
    void CreateSelectedHero(int index) override { dressed.push_back(index); }
    std::vector<int> dressed;
};

TEST_F(InGameDisplayTest, RestartSwitchesTheBossThemeBackToTheChapterThemeAndDressesTheHero) {
    AudioManager* audio = AudioManager::GetSharedInstance();
    ASSERT_GE(audio->TrackCount(), 6u);
    RecordingHero stand;
    HeroFacts* hero = HeroFacts::_current;
    HeroFacts::_current = &stand;
    const struct {
        Enums::CHAPTER chapter;
        int playing;  // before the restart
        int after;
    } cases[] = {
        {Enums::CHAPTER::Chapter1, 4, 1},
        {Enums::CHAPTER::Chapter2, 4, 2},
        {Enums::CHAPTER::Chapter3, 4, 3},
        // The fourth chapter has no theme of its own.
        {Enums::CHAPTER::Chapter4, 4, 4},
        // Outside boss mode the music is left alone.
        {Enums::CHAPTER::Chapter1, 5, 5},
        {Enums::CHAPTER::Chapter2, 1, 1},
    };
    int costume = 0;
    for (const auto& c : cases) {
        run.Level().SetChapter(c.chapter);
        audio->StopBGM();
        audio->PlayBGM(c.playing, 1);
        ASSERT_TRUE(audio->Track(c.playing)->IsPlaying());
        Ui().StartRoutine(Ui().StartBossModeUI());
        GameData::PlayerStat()._currentCostume = static_cast<Enums::COSTUME>(++costume);
        Ui().Restart();
        EXPECT_FALSE(Warning()->ActiveSelf()) << "the warning goes with a restart";
        EXPECT_TRUE(audio->Track(c.after)->IsPlaying()) << "from track " << c.playing;
        EXPECT_EQ(audio->GetPlayingBgmIndex(), c.after) << "one track at a time";
        ASSERT_FALSE(stand.dressed.empty());
        EXPECT_EQ(stand.dressed.back(), costume) << "in the record's costume";
        run.Frames(1);
    }
    EXPECT_EQ(stand.dressed.size(), std::size(cases));
    HeroFacts::_current = hero;
}

TEST_F(InGameDisplayTest, RestartEmptiesTheCurrentBlockDressesTheHeroAndTellsTheMenu) {
    // A block that shows something: its coin, heart or monster goes with the restart.
    GameController& level = run.Level();
    level.GenerateBlock(level.GetChapter(), 40);
    run.Frames(2);
    SceneObject* shown = nullptr;
    SceneObject* block = nullptr;
    for (const auto& b : level.GetBlockList()) {
        if (!b) continue;
        std::vector<engine::Transform*> stack(b->GetTransform().Children().begin(),
                                              b->GetTransform().Children().end());
        while (!stack.empty() && !shown) {
            SceneObject* o = stack.back()->Owner();
            stack.pop_back();
            if (o->ActiveSelf() &&
                (o->CompareTag("coin") || o->CompareTag("heart") || o->CompareTag("monster")))
                shown = o;
            for (engine::Transform* c : o->GetTransform().Children()) stack.push_back(c);
        }
        if (shown) {
            block = b.Get();
            break;
        }
    }
    ASSERT_NE(shown, nullptr) << "no block in 47 shows anything";
    level.SetCurrentBlock(block);

    GameData::PlayerStat()._currentCostume = static_cast<Enums::COSTUME>(3);
    Ui().Restart();
    EXPECT_FALSE(shown->ActiveSelf()) << shown->Path() << " still shows";
    run.Frames(2);
    EXPECT_NE(run.Hero().Owner()->Find("3"), nullptr) << "the hero wears the record's costume";
    ASSERT_NE(MainUIController::Instance(), nullptr);
    EXPECT_TRUE(MainUIController::Instance()->GetStartTouchStatus()) << "the menu is back";
}

TEST_F(InGameDisplayTest, RestartOnTheStartBlockLeavesItAlone) {
    GameController& level = run.Level();
    SceneObject* start = level.GetStartBlock();
    ASSERT_EQ(start->Name(), "StartBlock");
    level.SetCurrentBlock(start);
    Ui().Restart();
    EXPECT_TRUE(start->ActiveSelf());
    EXPECT_FALSE(run.Log().ContainsFragment("no hero to dress"));
}

// The display stays off the title screen and comes up with the run.
TEST_F(InGameDisplayTest, DrawsOnlyOnceTheTitleIsLeft) {
    MainUIController* menu = MainUIController::Instance();
    ASSERT_NE(menu, nullptr);
    auto* canvas = Ui().Owner()->GetComponentInParent<engine::Canvas>();
    ASSERT_FALSE(menu->GetStartTouchStatus()) << "the fixture starts the run";
    EXPECT_TRUE(canvas->Enabled());
    menu->RestartGame();
    run.Frames(1);
    EXPECT_FALSE(canvas->Enabled()) << "the title screen shows the display";
    EXPECT_TRUE(Ui().Owner()->ActiveInHierarchy()) << "its routines must keep running";
    menu->TouchToStart();
    run.Frames(1);
    EXPECT_TRUE(canvas->Enabled());
}

bool Inside(const engine::UiBox& inner, const engine::UiBox& outer) {
    const float e = 0.5f;
    return inner.min.x >= outer.min.x - e && inner.min.y >= outer.min.y - e &&
           inner.max.x <= outer.max.x + e && inner.max.y <= outer.max.y + e;
}

bool Overlap(const engine::UiBox& a, const engine::UiBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// What a player sees of the display over the screens: the score and hearts only during a run, never over
// the screens of a run that has ended; the coins over the screens that count coins in or spend them (the
// result screen and its popup, the gacha and its popup, from a run's end or from the title), under the
// screens that slide them away (revive, pause) and the settings. The title's settings button never shows
// beside the costume screen's or the gacha's window, whichever way they were opened, and is back when they
// have closed.
TEST(InGameDisplayOverScreens, TheCoinsShowWhereTheyAreSpentTheScoreAndHeartsOnlyInARun) {
    auto canvas = [](const char* name) { return engine::FindObject(name)->GetComponent<engine::Canvas>(); };
    const auto result = [] { ResultUIController::Instance()->SetOnPopUI(); };
    const auto gacha = [] { GachaUIController::Instance()->SetOnPopUI(); };
    const auto closeGacha = [] { GachaUIController::Instance()->CloseUI(); };
    const auto costumes = [] { CostumeUIController::Instance()->SetOnPopUI(); };
    const auto closeCostumes = [] { CostumeUIController::Instance()->CloseUI(); };
    const auto title = [] { MainUIController::Instance()->RestartGame(); };
    const struct {
        const char* screen;
        std::vector<void (*)()> open;
        bool display, coins;
        const char* under;  // the canvas the coins must draw over, if any
        bool cog;           // the title's settings button in sight
    } cases[] = {
        {"a run", {}, true, true, nullptr, false},
        {"the result screen", {result}, false, true, "ResultUICanvas", false},
        {"its reward popup", {result}, false, true, "RewardUICanvas", false},
        {"the gacha from the result", {result, gacha}, false, true, "GachaUICanvas", false},
        {"the duplicate popup", {result, gacha}, false, true, "GachaOwnedUICanvas", false},
        {"the share screen",
         {[] { ShareUIController::instance->SetOnPopUI(); }},
         false,
         true,
         nullptr,
         false},
        {"the title", {title}, false, false, nullptr, true},
        {"the gacha from the title", {title, gacha}, false, true, "GachaUICanvas", false},
        {"the costume screen", {title, costumes}, false, false, nullptr, false},
        {"the gacha over the costume screen", {title, costumes, gacha}, false, true, "GachaUICanvas", false},
        {"the costume screen after the gacha",
         {title, costumes, gacha, closeGacha},
         false,
         false,
         nullptr,
         false},
        {"the title after both",
         {title, costumes, gacha, closeGacha, closeCostumes},
         false,
         false,
         nullptr,
         true},
    };
    for (const auto& c : cases) {
        GameSceneRun run;
        SceneObject* cog = engine::FindObject("SettingButton");
        ASSERT_NE(cog, nullptr);
        // Each step past a screen's closing and the title's bars sliding.
        run.Frames(20);
        for (auto open : c.open) {
            open();
            run.Frames(20);
        }
        EXPECT_EQ(canvas("GameSceneUICanvas")->Enabled(), c.display) << c.screen << ": score and hearts";
        engine::Canvas* coins = canvas("CoinCanvas");
        EXPECT_EQ(coins->Enabled(), c.coins) << c.screen << ": coins";
        if (c.under) {
            EXPECT_GT(coins->SortOrder(), canvas(c.under)->SortOrder()) << c.screen;
        }
        for (const char* over : {"ReviveCanvas", "PauseCanvas", "SettingUICanvas"})
            EXPECT_LT(coins->SortOrder(), canvas(over)->SortOrder()) << over;
        const engine::UiBox window{{0, 0}, {engine::Screen::Width(), engine::Screen::Height()}};
        const bool cogInSight = cog->ActiveInHierarchy() &&
                                cog->GetComponentInParent<engine::Canvas>()->Enabled() &&
                                Overlap(cog->GetComponent<engine::UiRect>()->WindowRect(), window);
        EXPECT_EQ(cogInSight, c.cog) << c.screen << ": the settings button";
    }
}

// The pause, revive and menu screens reach the display and the coin counter through the run's hooks.
TEST_F(InGameDisplayTest, TheRunsScreensReachTheDisplayThroughTheRunHooks) {
    RunHooks* hooks = RunHooks::_current;
    ASSERT_NE(hooks, nullptr);
    hooks->ShowHearts(1);
    EXPECT_EQ(FullHearts(), 1);

    auto* counter = Ui().GetCoinAnchor()->Find("Coin")->GetComponent<engine::UiRect>();
    const float shown = counter->AnchoredPosition().y;
    hooks->HideCoinCounter(true);
    run.Frames(30);
    EXPECT_FLOAT_EQ(counter->AnchoredPosition().y, shown * CoinUIDataController::kHiddenFactor);
    hooks->HideCoinCounter(false);
    run.Frames(30);
    EXPECT_FLOAT_EQ(counter->AnchoredPosition().y, shown);

    // A restart from a screen is the display's restart: the boss warning goes with it.
    Ui().StartRoutine(Ui().StartBossModeUI());
    hooks->RestartRun();
    EXPECT_FALSE(Warning()->ActiveSelf());
}

// Every drawn piece of the display in window pixels.
std::vector<std::pair<std::string, engine::UiBox>> DrawnPieces(SceneObject* display) {
    std::vector<std::pair<std::string, engine::UiBox>> out;
    std::vector<engine::Graphic*> graphics;
    display->GetComponentsInChildren(graphics);
    for (engine::Graphic* g : graphics) {
        if (g->Owner()->Name() == "CoinFly") continue;  // they start above the hero
        out.emplace_back(g->Owner()->Path(), g->Owner()->GetComponent<engine::UiRect>()->WindowRect());
    }
    return out;
}

const struct {
    const char* name;
    engine::UiBox safe;  // window pixels of a 540 x 960 window
} kScreens[] = {
    {"no cut-outs", {{0, 0}, {540, 960}}},
    {"notch and home bar", {{0, 34}, {540, 960 - 44}}},
    {"rounded corners", {{16, 16}, {540 - 16, 960 - 16}}},
};

TEST(InGameDisplayLayout, StaysInsideTheSafeAreaAndItsTextsFitInEveryLanguage) {
    for (const auto& screen : kScreens) {
        engine::SafeArea::Set(screen.safe);
        GameSceneRun run;
        GameSceneUIController& ui = *GameSceneUIController::_sharedInstance;
        ui.SetOnComboUI(true);
        ui.SetComboEffect(888);
        ui.SetScore(8888);
        ui.StartRoutine(ui.ShowChapterTitle());
        ui.StartRoutine(ui.StartBossModeUI());
        GameData::PlayerStat()._coin = 99999;
        CoinUIDataController::Instance()->RenewalCoin();
        run.Frames(2);
        auto pieces = DrawnPieces(ui.Owner());
        for (auto& piece : DrawnPieces(ui.GetCoinAnchor())) pieces.push_back(std::move(piece));
        ASSERT_GT(pieces.size(), 10u);
        for (const auto& [path, box] : pieces)
            EXPECT_TRUE(Inside(box, screen.safe)) << screen.name << ": " << path << " leaves the safe area";

        // The top row and the counters below it never cover each other.
        const SceneObject* separate[] = {ui.Owner()->Find("Heart"), ui.GetCoinAnchor()->Find("Coin"),
                                         ui.Owner()->Find("Score"), ui.Owner()->Find("ComboEffect")};
        for (size_t i = 0; i < std::size(separate); ++i)
            for (size_t j = i + 1; j < std::size(separate); ++j) {
                auto rect = [&](const SceneObject* o) {
                    return o->GetComponent<engine::UiRect>()->WindowRect();
                };
                EXPECT_FALSE(Overlap(rect(separate[i]), rect(separate[j])))
                    << screen.name << ": " << separate[i]->Path() << " and " << separate[j]->Path();
            }

        // Every localised text fits its box in every language (the longest names included).
        for (Language lang : {Language::English, Language::Korean, Language::Japanese,
                              Language::Chinese_Simplified, Language::Chinese_Traditional}) {
            LocalizationParsingManager::instance()->ChangeLanguage(lang);
            for (int chapter = 0; chapter < 3; ++chapter) {
                run.Level().SetChapter(static_cast<Enums::CHAPTER>(chapter));
                ui.StartRoutine(ui.ShowChapterTitle());
                ui.StartRoutine(ui.StartBossModeUI());
                run.Frames(1);
                std::vector<LocalizationTextSetting*> labels;
                ui.Owner()->GetComponentsInChildren(labels);
                for (LocalizationTextSetting* l : labels) {
                    auto* label = l->Owner()->GetComponent<engine::Label>();
                    EXPECT_FALSE(label->Text().empty()) << l->Owner()->Path();
                    EXPECT_TRUE(label->FitsRect())
                        << screen.name << ", language " << static_cast<int>(lang) << ": \"" << label->Text()
                        << "\" does not fit " << l->Owner()->Path();
                }
            }
        }
        LocalizationParsingManager::instance()->ChangeLanguage(Language::English);
    }
    engine::SafeArea::Reset();
}

// The coin counter over the screens it shows on keeps a clear gap above their windows, and stays inside the
// safe area, on every screen shape; the result window stays inside it too (the gacha's reaches down behind
// its button bar). The gacha's window covers the window of the screen it opened over, from a run's end or
// from the costume screen, so nothing of that screen shows beside it.
TEST(InGameDisplayLayout, TheCoinsKeepAGapAboveTheWindowsAndTheGachaCoversTheOneBelow) {
    const auto result = [] { ResultUIController::Instance()->SetOnPopUI(); };
    const auto gacha = [] { GachaUIController::Instance()->SetOnPopUI(); };
    const auto title = [] { MainUIController::Instance()->RestartGame(); };
    const struct {
        const char* screen;
        const char* window;
        std::vector<void (*)()> open;
        bool inSafeArea;
        const char* below;  // the screen whose window this one covers, if any
    } windows[] = {
        {"the result screen", "ResultUI", {result}, true, nullptr},
        {"the gacha from the result", "GachaUI", {result, gacha}, false, "ResultUI"},
        {"the gacha from the title", "GachaUI", {title, gacha}, false, nullptr},
        {"the gacha over the costume screen",
         "GachaUI",
         {title, [] { CostumeUIController::Instance()->SetOnPopUI(); }, gacha},
         false,
         "CostumeUI"},
    };
    for (const auto& screen : kScreens) {
        engine::SafeArea::Set(screen.safe);
        for (const auto& w : windows) {
            GameSceneRun run;
            for (auto open : w.open) {
                open();
                run.Frames(30);  // past the window's pop-in
            }
            const std::string where = std::string(screen.name) + ", " + w.screen;
            const engine::UiBox coins = CoinUIDataController::Instance()
                                            ->Owner()
                                            ->Find("Coin")
                                            ->GetComponent<engine::UiRect>()
                                            ->WindowRect();
            SceneObject* window = engine::FindObject(w.window)->Find("Window");
            const engine::UiBox box = window->GetComponent<engine::UiRect>()->WindowRect();
            const float scale = window->GetComponentInParent<engine::Canvas>()->ScaleFactor();
            EXPECT_TRUE(Inside(coins, screen.safe)) << where;
            EXPECT_GE(coins.min.y - box.max.y, content::kCoinRowGap * scale - 0.5f) << where;
            EXPECT_LE(coins.min.y - box.max.y, content::kCoinRowGap * scale + 0.5f)
                << where << ": the window sits right below the gap";
            if (w.inSafeArea) {
                EXPECT_TRUE(Inside(box, screen.safe)) << where;
            }
            if (w.below) {
                const engine::UiBox under =
                    engine::FindObject(w.below)->Find("Window")->GetComponent<engine::UiRect>()->WindowRect();
                EXPECT_TRUE(Inside(under, box)) << where << ": the window below shows beside it";
            }
        }
    }
    engine::SafeArea::Reset();
}

// The buttons a finger needs beside the display: the title's, the run's pause button (in the hearts' row)
// and the opening's skip button.
TEST(InGameDisplayLayout, TheMenuAndOpeningButtonsStayInsideTheSafeArea) {
    auto box = [](const char* name) {
        return engine::FindObject(name)->GetComponent<engine::UiRect>()->WindowRect();
    };
    for (const auto& screen : kScreens) {
        engine::SafeArea::Set(screen.safe);
        {
            GameSceneRun run;
            run.Frames(60);  // the in-game bar has slid in
            EXPECT_TRUE(Inside(box("PauseButton"), screen.safe)) << screen.name;
            const engine::UiBox hearts = GameSceneUIController::_sharedInstance->Owner()
                                             ->Find("Heart")
                                             ->GetComponent<engine::UiRect>()
                                             ->WindowRect();
            EXPECT_NEAR(box("PauseButton").Center().y, hearts.Center().y, 1) << screen.name << ": one row";
            MainUIController::Instance()->RestartGame();
            run.Frames(60);
            for (const char* name : {"SettingButton", "CostumeButton"})
                EXPECT_TRUE(Inside(box(name), screen.safe)) << screen.name << ": " << name;
        }
        GameSceneRun opening(1, false);
        SceneObject* skip = opening.Level().GetSkipButton();
        for (int i = 0; i < 60 * 5 && !skip->ActiveSelf(); ++i) opening.Frames(1);
        ASSERT_TRUE(skip->ActiveInHierarchy()) << screen.name;
        EXPECT_TRUE(Inside(skip->GetComponent<engine::UiRect>()->WindowRect(), screen.safe)) << screen.name;
    }
    engine::SafeArea::Reset();
}

}  // namespace
}  // namespace brisvane::test
