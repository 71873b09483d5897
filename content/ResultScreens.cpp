/*
 * Builds the result screen and the reward popup that opens over it, and registers previews of
 * them. Each builder creates its widgets, collects them in a SceneLinks struct and gives that to a
 * controller on the screen's root. The result controller also receives hooks, small functions
 * through which it reaches the hero, the scene loader and the share and gacha screens. The
 * previews drive the same controllers with fixed numbers, once the scene has run for some frames.
 */
#include "content/ResultScreens.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ScreenKit.h"
#include "content/ShareScreen.h"
#include "engine/anim/AnimationTrack.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/WallClock.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/app/SceneLoader.h"
#include "game/common/Constants.h"
#include "game/costume/GachaUIController.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PracticeArc.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/progress/GameData.h"
#include "game/rewards/ResultUIController.h"
#include "game/rewards/RewardUIController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/ShareUIController.h"

namespace brisvane::content {

using engine::Button;
using engine::Image;
using engine::Label;
using engine::NumberLabel;
using engine::SceneObject;
using engine::UiBuilder;
using engine::UiRect;
using engine::UiStyle;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Under the coin counter's canvas (14), which shows the rewards being counted in; the popup over the result
// screen.
constexpr int kResultOrder = 8;
constexpr int kRewardOrder = 9;

const Vec4 kTrack(0.80f, 0.72f, 0.58f, 1);
const Vec4 kBarFill(1.0f, 0.74f, 0.20f, 1);
const Vec4 kGlow(1.0f, 0.88f, 0.35f, 0.85f);
const Vec4 kGold(1.0f, 0.80f, 0.22f, 1);
const Vec4 kGoldRim(0.80f, 0.55f, 0.10f, 1);
// Shared by the daily gift button and the bonus stage button, so a change here shows on both.
const Vec4 kBonusOrange(1.0f, 0.56f, 0.20f, 1);
const Vec4 kBonusOrangePressed(0.85f, 0.44f, 0.12f, 1);

// A heading in plain ink: the outline is cleared and its width set to zero. It still carries the
// text setting that Heading attaches, which BuildReward fetches from the title.
Label* InkHeading(SceneObject* parent, const std::string& name, const std::string& key, float size, Vec2 pos,
                  Vec2 box) {
    Label* label = Heading(parent, name, key, size, pos, box);
    label->SetColor(kInk);
    label->SetOutline(Vec4(0), 0);
    return label;
}

NumberLabel* Number(SceneObject* parent, const std::string& name, float size, Vec2 pos, Vec2 box) {
    UiRect* r = UiBuilder::CreateElement(parent, name, pos, box);
    auto* number = r->Owner()->AddComponent<NumberLabel>();
    number->SetFontSize(size);
    number->SetOutline(UiStyle::TextOutline(), UiStyle::kOutlineWidth * 1.5f);
    return number;
}

// A soft glow behind a button that breathes while the reward waits to be taken.
SceneObject* Highlight(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    // The glow is 18 larger than the button on each side, so 400 x 150 becomes 436 x 186. The
    // corner radius grows by the same 18, which keeps the border even around the corners.
    Image* glow = UiBuilder::CreateImage(parent, name, kGlow, pos, size + Vec2(36));
    glow->SetCornerRadius(UiStyle::kButtonRadius + 18);
    // The glow reaches past the button and must not catch taps itself.
    glow->SetRaycastTarget(false);
    SceneObject* o = glow->Owner();
    auto* clips = o->AddComponent<engine::ClipPlayer>();
    // Unscaled time keeps the pulse going even while game time is slowed or stopped.
    clips->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    // The first and last keys have the same scale, so the loop repeats without a jump. Height
    // swells more than width, 1.12 against 1.07, because the button is much wider than it is high.
    clips->AddClip(
        ScaleClip("Glow_Pulse", "", 1.2f, true, {{0, Vec3(1)}, {0.5f, Vec3(1.07f, 1.12f, 1)}, {1, Vec3(1)}}));
    clips->Play("Glow_Pulse");
    return o;
}

// A gold coin: a rimmed disc with a lighter face.
void Coin(SceneObject* parent, const std::string& name, Vec2 pos, float size) {
    Image* rim = UiBuilder::CreateImage(parent, name, kGoldRim, pos, Vec2(size));
    rim->SetCornerRadius(size / 2);
    rim->SetRaycastTarget(false);
    // The face is 0.78 of the rim's size and its radius is half of that, 0.39, so it stays a
    // circle. A coin of 70 gets a face of 54.6, with 7.7 of rim showing all round.
    Image* face = UiBuilder::CreateImage(rim->Owner(), "Face", kGold, Vec2(0), Vec2(size * 0.78f));
    face->SetCornerRadius(size * 0.39f);
    face->SetRaycastTarget(false);
}

// The name "ResultUI" and its "Window" child are also what BuildReplayExtras searches for, so
// renaming either would lose the daily line. The hero may be null; the hooks that need it then
// fall back.
ResultUIController* BuildResult(engine::Scene& scene, SceneObject* hero) {
    // The coin counter shows over it, so its top keeps the gap below the counter's pill.
    Screen s = MakeScreen(scene, "ResultUI", kResultOrder, {960, 1540});
    SceneObject* w = s.window;
    w->GetComponent<UiRect>()->SetAnchoredPosition({0, -10});
    KeepBelowCoinRow(w);
    ResultUIController::SceneLinks links;

    InkHeading(w, "ScoreTitle", "Result_Score", 72, {0, 560}, {600, 100});
    links.currentScoreNum = Number(w, "currentScoreNum", 200, {0, 410}, {700, 200});
    InkHeading(w, "BestTitle", "Result_Best", 54, {0, 270}, {500, 80});
    links.bestScoreNum = Number(w, "bestScoreNum", 96, {0, 190}, {500, 100});

    InkHeading(w, "BonusTitle", "Result_Bonus_Progress", 50, {0, 85}, {760, 76});
    Image* track = UiBuilder::CreateImage(w, "bonusStageProgressBack", kTrack, {0, 0}, {780, 76});
    track->SetCornerRadius(38);
    // The bar is 16 smaller than its track both ways, leaving a margin of 8. Horizontal fill
    // reveals the image by its fill amount instead of resizing it, so the bar starts empty at 0.
    Image* bar =
        UiBuilder::CreateImage(track->Owner(), "bonusStageProgressImage", kBarFill, Vec2(0), {764, 60});
    bar->SetCornerRadius(30);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    bar->SetFillAmount(0);
    links.bonusStageProgressImage = bar;
    // Created after the bar under the same track, so the count is drawn over the fill.
    Label* progress =
        UiBuilder::CreateLabel(track->Owner(), "bonusStageProgressText", "0 / 70", 46, Vec2(0), {740, 70});
    Fit(progress, false);
    links.bonusStageProgressText = progress;

    // The two free rewards side by side, each with its glow behind it.
    const Vec2 rewardSize(400, 150);
    // Each glow takes the position and size of its button and is created before it, since later
    // siblings are drawn on top.
    links.dailyFreeGiftParticle = Highlight(w, "dailyFreeGiftParticle", {-215, -170}, rewardSize);
    links.dailyPresentButton =
        TextButton(w, "dailyPresentButton", "Box_Daily_Button", {-215, -170}, rewardSize, 52);
    links.dailyPresentButton.Get()->SetColors(kBonusOrange, kBonusOrangePressed, UiStyle::ButtonGrey());
    links.adRewardParticle = Highlight(w, "adRewardParticle", {215, -170}, rewardSize);
    links.adRewardButton = TextButton(w, "adRewardButton", "Box_Reward_Button", {215, -170}, rewardSize, 52);
    // Sits just under the ad button: the button ends at y = -245 and the panel begins at -260.
    // Inside it the caption ends at x = 50 and the clock starts at 60, so neither box can grow
    // much without touching the other.
    Image* timer = UiBuilder::CreateImage(w, "adRewardTimerPanel", Vec4(0.25f, 0.22f, 0.30f, 0.85f),
                                          {215, -300}, {400, 80});
    timer->SetCornerRadius(40);
    timer->SetRaycastTarget(false);
    links.adRewardTimerPanel = timer->Owner();
    Label* wait = Heading(timer->Owner(), "adRewardTimerCaption", "Box_Wait", 36, {-70, 0}, {240, 64});
    wait->SetOutline(Vec4(0), 0);
    Label* clock =
        UiBuilder::CreateLabel(timer->Owner(), "adRewardTimerText", "5:00", 44, {125, 0}, {130, 64});
    Fit(clock, false);
    links.adRewardTimerText = clock;

    links.shareButton = TextButton(w, "shareButton", "Result_Share", {-300, -440}, {270, 130}, 46);
    links.gachaButton = TextButton(w, "gachaButton", "Result_Gacha", {0, -440}, {270, 130}, 46);
    links.rankButton = TextButton(w, "rankButton", "Result_Rank", {300, -440}, {270, 130}, 46);
    links.playButton = TextButton(w, "playButton", "Result_Play", {0, -630}, {640, 170}, 70);
    // Has the same place and size as playButton and is created after it, so it would cover
    // playButton if both were active.
    links.bonusButton = TextButton(w, "bonusButton", "Result_Bonus", {0, -630}, {640, 170}, 70);
    links.bonusButton.Get()->SetColors(kBonusOrange, kBonusOrangePressed, UiStyle::ButtonGrey());

    ResultUIController::Hooks hooks;
    // The hooks outlive this call, so they hold a Ref and test it each time they run instead of
    // relying on a plain pointer.
    engine::Ref<PlayerController> player(hero ? hero->GetComponent<PlayerController>() : nullptr);
    // The run's score is the hero's landing count, or 0 when there is no hero.
    hooks.runScore = [player] {
        const PlayerController* p = player.Get();
        return p ? p->GetLandingCount() : 0;
    };
    hooks.mayBookBestScore = [] { return PracticeArc::MayBookBestScore(); };
    hooks.startBonus = [] {
        if (SceneLoader* loader = SceneLoader::Instance())
            loader->ChangeBonusScene();
        else
            engine::Log::Warning("Result screen: no scene loader for the bonus stage");
    };
    // Without a share controller this reports false, the same as a closed panel.
    hooks.shareShown = [] {
        const ShareUIController* share = ShareUIController::instance;
        return share && share->IsPanelOpen();
    };
    hooks.openShare = [] {
        if (ShareUIController* share = ShareUIController::instance) share->SetOnPopUI();
    };
    hooks.openGacha = [] {
        if (GachaUIController* gacha = GachaUIController::Instance()) gacha->SetOnPopUI();
    };
    // The costume is read when the hook runs, not when the screen is built, so a costume chosen in
    // between is the one the next run starts with.
    hooks.nextRun = [player] {
        if (PlayerController* p = player.Get())
            p->CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
    };
    return s.root->AddComponent<ResultUIController>(links, std::move(hooks));
}

RewardUIController* BuildReward(engine::Scene& scene) {
    Screen s = MakeScreen(scene, "RewardUI", kRewardOrder, {820, 900});
    SceneObject* w = s.window;
    RewardUIController::SceneLinks links;
    Label* title = InkHeading(w, "titleText", RewardUIController::kDailyTitleKey, 80, {0, 330}, {620, 120});
    // The controller gets the title's text setting, so the title can be changed by language key;
    // the daily key is just what it starts with.
    links.titleText = title->Owner()->GetComponent<LocalizationTextSetting>();

    // The burst: a ring of coins that springs out around the big coin.
    UiRect* burst = UiBuilder::CreateElement(w, "coinBurstEffectObject", {0, 60}, {520, 520});
    for (int i = 0; i < 8; ++i) {
        // Spreads the eight coins evenly, 45 degrees apart: i = 0 lies at (210, 0) and i = 1 at
        // about (148, 148). Their outer edge is at 210 + 35 = 245, inside the element's half size
        // of 260.
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        Coin(burst->Owner(), "Coin_" + std::to_string(i), {210 * std::cos(a), 210 * std::sin(a)}, 70);
    }
    Coin(burst->Owner(), "BigCoin", Vec2(0), 220);
    // The player sits on the parent of the coins, so one scale track moves the ring and the big
    // coin together.
    auto* clips = burst->Owner()->AddComponent<engine::ClipPlayer>();
    clips->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    // Grows from 0.2 past full size to 1.15, then settles at 1. Unlike the glow's clip it is not
    // started here; the controller receives the player and looks the clip up by kBurstClip, so the
    // name must match.
    clips->AddClip(ScaleClip(RewardUIController::kBurstClip, "", 0.5f, false,
                             {{0, Vec3(0.2f)}, {0.6f, Vec3(1.15f)}, {1, Vec3(1)}}));
    links.coinBurstEffectObject = burst->Owner();
    links.coinBurstParticle = clips;

    // The amount has a wrapper object of its own, and both are linked, so the controller can
    // handle the object and its text separately.
    UiRect* amount = UiBuilder::CreateElement(w, "rewardTextObject", {0, -230}, {600, 130});
    Label* reward = UiBuilder::CreateLabel(amount->Owner(), "rewardText", "+60", 110, Vec2(0), {600, 130});
    reward->SetColor(kGold);
    Fit(reward, false);
    links.rewardText = reward;
    links.rewardTextObject = amount->Owner();
    links.closeButton = TextButton(w, "closeButton", "Box_Get", {0, -370}, {420, 130}, 60);
    return s.root->AddComponent<RewardUIController>(links);
}

// Opens the result screen over a fresh run once the menu's start has passed: a run of 45 with the gift
// offered and the box claimed 2:30 ago, and for the popup the gift taken.
class ResultPreview : public engine::Component {
public:
    explicit ResultPreview(bool popup) : _popup(popup) {}
    void Start() override { StartRoutine(Apply()); }

private:
    engine::Routine Apply() {
        // Waits by frames, not seconds, so the preview reaches the same point however fast it
        // runs.
        for (int i = 0; i < 40; ++i) co_await engine::NextFrame();
        ResultUIController* result = ResultUIController::Instance();
        if (!result) co_return;
        engine::Preferences& prefs = engine::Preferences::Shared();
        prefs.SetString(Constants::PlayerPrefDailyGiftTimeKey, "");
        // The clock is in milliseconds, so 150 * 1000 is the two and a half minutes. These values
        // go into the shared preferences and player stats, and are set before SetOnPopUI so that
        // they are in place when the screen opens.
        prefs.SetString(Constants::PlayerPrefAdGiftTimeKey,
                        engine::LocalTime::Format(engine::WallClock::NowMs() - 150 * 1000));
        GameData::PlayerStat()._bestScore = 128;
        GameData::PlayerStat()._bonusScore = 0;
        ResultUIController::Hooks hooks;
        // Replaces the hooks given by BuildResult. This is the one hook filled in, the rest stay
        // as constructed, and 45 stays below the best score of 128 set above.
        hooks.runScore = [] { return 45; };
        result->SetHooks(std::move(hooks));
        // As a run's end does.
        if (MainUIController* menu = MainUIController::Instance()) menu->HideInGameUI(true);
        result->SetOnPopUI();
        if (_popup) {
            // Gives the result screen another 20 frames before the popup is opened over it through
            // the controller's own button handler.
            for (int i = 0; i < 20; ++i) co_await engine::NextFrame();
            result->OnDailyPresentButton();
        }
    }
    bool _popup;
};

void RegisterPreview(const std::string& name, bool popup) {
    // The flag is captured by value because the builder runs later, after this function has
    // returned.
    RegisterGamePreview(name, "Result", [popup](engine::Scene& scene) {
        scene.CreateObject("ResultPreview")->AddComponent<ResultPreview>(popup);
    });
}

}  // namespace

void RegisterResultPreviews() {
    RegisterPreview("ResultScreen", false);
    RegisterPreview("RewardPopup", true);
    RegisterSharePreview();
}

// The returned controllers are not kept: they belong to objects in the scene, and other code
// reaches them through Instance().
void BuildResultScreens(engine::Scene& scene, SceneObject* hero) {
    BuildResult(scene, hero);
    BuildReward(scene);
}

}  // namespace brisvane::content
