#pragma once
// The result screen that ends a run: the run's score and the best score (submitted to the leaderboard when
// beaten), the progress toward the next bonus stage with its cap, and the ways on: play again, the bonus
// stage once its progress is full, share, the gacha, the leaderboard, the daily gift (once a calendar day)
// and the reward box (again five minutes after each claim, with an m:ss countdown). Closing it prepares the
// next run, unless the share screen took its place; reopening from the share screen books nothing again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class Image;
class Label;
class NumberLabel;
}  // namespace engine

namespace brisvane {

class ResultUIController : public PanelController {
public:
    // What the scene wires in.
    struct SceneLinks {
        engine::Ref<engine::NumberLabel> currentScoreNum;
        engine::Ref<engine::NumberLabel> bestScoreNum;
        engine::Ref<engine::Label> bonusStageProgressText;
        // Filled horizontally by the progress.
        engine::Ref<engine::Image> bonusStageProgressImage;
        engine::Ref<engine::Button> playButton;
        engine::Ref<engine::Button> bonusButton;
        engine::Ref<engine::Button> shareButton;
        engine::Ref<engine::Button> gachaButton;
        engine::Ref<engine::Button> rankButton;
        engine::Ref<engine::Button> dailyPresentButton;
        engine::Ref<engine::SceneObject> dailyFreeGiftParticle;
        engine::Ref<engine::Button> adRewardButton;
        engine::Ref<engine::SceneObject> adRewardParticle;
        engine::Ref<engine::SceneObject> adRewardTimerPanel;
        engine::Ref<engine::Label> adRewardTimerText;
    };
    // What the application provides: the pieces of other libraries this one may not include. Any left
    // empty is skipped with a log line where a button needs it.
    struct Hooks {
        // The run's landing count.
        std::function<int()> runScore;
        // False while the run may not book a best score (a practice run).
        std::function<bool()> mayBookBestScore;
        // The share screen is shown (open, or still closing).
        std::function<bool()> shareShown;
        std::function<void()> openShare;
        std::function<void()> openGacha;
        // Starts the change to the bonus scene.
        std::function<void()> startBonus;
        // Starts the next run when the scene has no in-game display to prepare it.
        std::function<void()> nextRun;
    };

    // The reward box's wait.
    static constexpr std::int64_t kRewardTimeMs = 5 * 60 * 1000;
    static constexpr const char* kButtonSound = "Sounds/SFX/sfx_button";
    // Seconds between the box's button and its popup.
    static constexpr float kClaimDelay = 0.2f;

    // The result screen of the game scene, or nullptr.
    static ResultUIController* Instance() { return instance; }
    static ResultUIController* instance;

    ResultUIController() = default;
    ResultUIController(SceneLinks links, Hooks hooks) : _links(links), _hooks(std::move(hooks)) {}
    ~ResultUIController() override;

    void Awake() override;
    // Connects the buttons and hides the screen.
    void Start() override;
    // The reward box's countdown while it waits.
    void Update() override;
    void OnDestroy() override;
    // Replaces what the application provides (a screen built before its neighbours).
    void SetHooks(Hooks hooks) { _hooks = std::move(hooks); }

    // Opens the screen; counts the run unless it reopens from the share screen.
    void SetOnPopUI();
    void CloseUI();
    void BackButtonEvent();
    // Shows the progress as "current / goal" and fills the bar by current / goal.
    void GetBonusProgress(int currentProgress, int goalProgress);
    // Sets the daily-gift and reward-box buttons from the stored claim times.
    void RewardSetUp();

    // The buttons' handlers.
    void OnRankButton();
    void OnShareButton();
    void OnPlayButton();
    void OnBonusButton();
    void OnGachaButton();
    void OnDailyPresentButton();
    void OnAdRewardButton();

    // State for tests, the bot and the scene dump.
    int GetShownCount() const { return _shown; }
    bool GetIsAdWaiting() const { return isAdWaiting; }
    const SceneLinks& Links() const { return _links; }
    void Describe(nlohmann::json& out) const override;

private:
    engine::Routine ClaimAdReward();
    // The stored claim time under key; a time after now (a clock set back) is taken as claimed now and
    // stored so; nothing when never claimed or unreadable.
    static std::optional<std::int64_t> ClaimTime(std::string_view key, std::int64_t now);
    static void StoreClaimTime(std::string_view key, std::int64_t now);
    void ShowBoxWaiting(bool waiting);
    static void PlayButtonSound();

    SceneLinks _links;
    Hooks _hooks;
    bool isAdWaiting = false;
    // The box's claim time while it waits, read once when the wait begins.
    std::int64_t _adClaimMs = 0;
    int _shownRemaining = -1;
    int _shown = 0;
};

}  // namespace brisvane
