/*
 * Runs the revive offer from its opening until the player accepts, declines or lets the time run
 * out. SetOnPopUI opens the panel, starts the Countdown routine and takes the back key; Countdown
 * then redraws the time at each step and swaps the ticking sounds. Every outcome passes through
 * CloseUI, which stops the routine and the sounds and gives the back key up. Accepting changes the
 * run through RunHooks, while the other outcomes go on to OpenResult. A nonzero timerRoutine marks
 * a running countdown.
 */
#include "game/ui/ReviveUIController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/audio/AudioManager.h"
#include "game/common/RunLog.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/RunHooks.h"

namespace brisvane {

ReviveUIController* ReviveUIController::instance = nullptr;

namespace {
// Whole steps of the countdown, so that it ends on its last step rather than a rounding error later.
constexpr int kSteps = static_cast<int>(ReviveUIController::kCountdown / ReviveUIController::kStep + 0.5f);
// 10 / 0.05 gives 200 steps in all and 7 / 0.05 gives 140. Adding 0.5 before the cast rounds to
// the nearest step, since a quotient just under 140 would otherwise be cut to 139.
constexpr int kFastStep = static_cast<int>(ReviveUIController::kFastAfter / ReviveUIController::kStep + 0.5f);
}  // namespace

ReviveUIController::~ReviveUIController() {
    // Another screen may have taken the pointer over by now, and its registration must survive.
    if (instance == this) instance = nullptr;
}

void ReviveUIController::Awake() {
    instance = this;
    PanelController::Awake();
}

void ReviveUIController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ReviveUIController::Start() {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) {
        // Another game scene may have registered them already; the manager outlives scenes.
        if (!audio->GetAudioSource(kTimerSlow)) audio->Add2DAudioClip(kTimerSlowClip, kTimerSlow, 1, true);
        if (!audio->GetAudioSource(kTimerFast)) audio->Add2DAudioClip(kTimerFastClip, kTimerFast, 1, true);
    }
    if (engine::Button* b = _links.reviveButton.Get())
        b->OnClick().AddListener(this, [this] { OnReviveButton(); });
    if (engine::Button* b = _links.closeButton.Get())
        b->OnClick().AddListener(this, [this] { OnCloseButton(); });
    // Starts hidden at once, as the pause screen does, so it holds no touches of the first run.
    if (engine::Canvas* canvas = LocalCanvas()) canvas->SetEnabled(false);
    Owner()->GetTransform().SetLocalPosition({0, kClosedY, 0});
    Owner()->SetActive(false);
}

void ReviveUIController::Record(const char* action, float timeLeft) {
    if (!RunLog::Active()) return;
    nlohmann::json e;
    e["type"] = "revive";
    e["action"] = action;
    // Rounded to hundredths: 4.237 becomes round(423.7) / 100, about 4.24.
    e["time_left"] = std::round(timeLeft * 100.0f) / 100.0f;
    RunLog::Record(std::move(e));
}

void ReviveUIController::SetOnPopUI() {
    ++_offers;
    SetOnPanel(true);
    GetTimer();
    if (engine::Button* b = _links.reviveButton.Get()) b->Owner()->SetActive(true);
    if (PauseUIController* pause = PauseUIController::instance; pause && pause->IsPanelOpen())
        pause->CloseUI();
    if (MainUIController* menu = MainUIController::Instance()) menu->HideInGameUI(true);
    if (RunHooks* run = RunHooks::_current) run->SetColorGrading(true);
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->SetBackButtonEvent(BackAction::Of(this, &ReviveUIController::BackButtonEvent));
    Record("offered", kCountdown);
}

void ReviveUIController::GetTimer() {
    // A countdown still running is stopped first, so that two never write the same time or both
    // reach the timeout.
    if (timerRoutine) StopRoutine(timerRoutine);
    timerRoutine = 0;
    timerRoutine = StartRoutine(Countdown());
}

void ReviveUIController::ShowTime() {
    if (engine::Label* text = _links.timerText.Get()) {
        // Whole seconds only: 9 as soon as the countdown starts, 0 in its last second.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(_timeLeft));
        // This runs at every step, twenty times a second, but the digits change only once a
        // second.
        if (text->Text() != digits) text->SetText(digits);
    }
    // The factor is one over the ten seconds of kCountdown, so 9.95 seconds left fill 0.995 of the
    // image. It has to change together with kCountdown.
    if (engine::Image* fill = _links.timerImage.Get()) fill->SetFillAmount(_timeLeft * 0.1f);
}

engine::Routine ReviveUIController::Countdown() {
    // The screen is shown at time scale 1 (the death set it), so game time is real time here.
    const double start = engine::Time::GameTime();
    AudioManager* audio = AudioManager::GetSharedInstance();
    if (audio) audio->PlayAudioSource(kTimerSlow);
    for (int step = 1; step <= kSteps; ++step) {
        // The time left when this step ends: step 1 gives 199 * 0.05 = 9.95 and step 200 gives 0.
        _timeLeft = static_cast<float>(kSteps - step) * kStep;
        ShowTime();
        // Each step ends on the clock's own mark, so waits that end a frame late do not add up.
        const double due = start + step * static_cast<double>(kStep);
        // A mark that has already passed gives a wait of zero instead of a negative one, which
        // lets late steps catch up.
        co_await engine::Wait(std::max(0.0, due - engine::Time::GameTime()));
        // True once, after step 140, with 3 seconds left. The manager is looked up again because
        // the pointer was fetched before the waits.
        if (step == kFastStep && (audio = AudioManager::GetSharedInstance())) {
            audio->PauseAudioSource(kTimerSlow);
            audio->PlayAudioSource(kTimerFast);
        }
    }
    // Cleared before CloseUI, which stops whatever routine the id names; here that would be this
    // one, with the result screen still to open.
    timerRoutine = 0;
    Record("timeout", 0);
    CloseUI();
    OpenResult();
}

void ReviveUIController::OnReviveButton() {
    Revive();
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound(MainUIController::kButtonSound, 1, false);
}

void ReviveUIController::OnCloseButton() {
    Record("declined", _timeLeft);
    _isRevived = false;
    CloseUI();
    // The run is booked before the result screen opens.
    if (RunHooks* run = RunHooks::_current) run->BookRun();
    OpenResult();
}

void ReviveUIController::Revive() {
    Record("accepted", _timeLeft);
    PauseTimerSounds();
    _isRevived = true;
    if (RunHooks* run = RunHooks::_current) {
        // The heart count is read after the respawn, so the extra heart is added to what the
        // respawn leaves: 0 becomes 1.
        run->RespawnHero();
        const int hearts = run->GetHeartCount() + 1;
        run->SetHeartCount(hearts);
        run->ShowHearts(hearts);
    }
    CloseUI();
    // Takes back the hiding done in SetOnPopUI. The declining paths do not do this here.
    if (MainUIController* menu = MainUIController::Instance()) menu->HideInGameUI(false);
}

void ReviveUIController::CloseUI() {
    ClosePanel();
    if (RunHooks* run = RunHooks::_current) run->SetColorGrading(false);
    PauseTimerSounds();
    if (timerRoutine) StopRoutine(timerRoutine);
    timerRoutine = 0;
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &ReviveUIController::BackButtonEvent));
}

void ReviveUIController::BackButtonEvent() {
    Record("declined", _timeLeft);
    // Stops the countdown before the result screen opens, so that a timeout cannot open it a
    // second time.
    CloseUI();
    OpenResult();
}

void ReviveUIController::PauseTimerSounds() {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) {
        audio->PauseAudioSource(kTimerSlow);
        audio->PauseAudioSource(kTimerFast);
    }
}

void ReviveUIController::OpenResult() {
    if (RunHooks* run = RunHooks::_current) {
        run->OpenResultScreen();
    } else {
        engine::Log::Info("Revive declined with no game scene to show the result in");
    }
}

}  // namespace brisvane
