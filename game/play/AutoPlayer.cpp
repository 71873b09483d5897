#include "game/play/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "game/bonus/BonusPlayerController.h"
#include "game/bonus/BonusStageController.h"
#include "game/common/Constants.h"
#include "game/costume/GachaAlreadyOwnedUIController.h"
#include "game/costume/GachaUIController.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameController.h"
#include "game/progress/GameData.h"
#include "game/rewards/ResultUIController.h"
#include "game/rewards/RewardUIController.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PopupUIController.h"
#include "game/ui/ReviveUIController.h"

namespace brisvane {

namespace {
// Frames the hero stands still before the bot presses, so a landing settles first.
constexpr uint64_t kSettleFrames = 3;
// Spread of a normal error that misses half the time at accuracy 0.5 (the median of |N(0, 1)|).
constexpr float kHalfMiss = 1.4826f;
// Frames between the bot's taps on the result screen: longer than a panel's pop-in and the reward box's
// delay before its popup.
constexpr uint64_t kResultTapFrames = 40;
// In the bonus stage the bot aims at a coin at least this far ahead: a longer hop sweeps through more of a
// pattern's coins than a hop to the very next one.
constexpr float kBonusReach = 6.0f;

bool Shown(const engine::Component* c) {
    return c && c->IsActiveAndEnabled();
}
}  // namespace

AutoPlayer::AutoPlayer(float accuracy, uint64_t seed)
    : _accuracy(std::clamp(accuracy, 0.0f, 1.0f)), _rng(seed ^ 0x9E3779B97F4A7C15ull) {}

float AutoPlayer::FlightTime(float takeOffY, float landingY) {
    const float v = Constants::_fixedYValue;
    const float g = -Constants::_gravity;
    const float drop = takeOffY - landingY;
    const float disc = v * v + 2 * g * drop;
    return disc <= 0 ? v / g : (v + std::sqrt(disc)) / g;
}

float AutoPlayer::PowerFor(const engine::Vec3& hero, const engine::Vec3& target, bool direction,
                           float heroFootY) {
    const float along = direction ? hero.x - target.x : target.z - hero.z;
    return along / FlightTime(heroFootY, target.y);
}

float AutoPlayer::ErrorSpread(float accuracy, float halfLength) {
    if (accuracy >= 1) return 0;
    return kHalfMiss * halfLength * (1 - accuracy) / std::max(accuracy, 0.05f);
}

float AutoPlayer::Gaussian() {
    // Box-Muller on the bot's own generator, the same on every platform.
    const double u1 = (static_cast<double>(_rng() >> 11) + 0.5) * 0x1.0p-53;
    const double u2 = static_cast<double>(_rng() >> 11) * 0x1.0p-53;
    return static_cast<float>(std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979323846 * u2));
}

float AutoPlayer::DrawAimError(float halfLength) {
    if (_accuracy >= 1) return 0;
    return ErrorSpread(_accuracy, halfLength) * Gaussian();
}

bool AutoPlayer::Tap(engine::Component* button) {
    auto* rect = button ? button->GetComponent<engine::UiRect>() : nullptr;
    if (!rect) return false;
    const engine::Vec2 at = rect->LocalToWindow(engine::Vec2(0));
    engine::Input::InjectPress(at.x, at.y);
    _tapping = true;
    return true;
}

bool AutoPlayer::Pace::Follow(bool nowUp, uint64_t frame) {
    const bool shown = nowUp && !up;
    up = nowUp;
    // Past the screen's pop-in, as a player's finger would be.
    if (shown) next = frame + kResultTapFrames;
    return shown;
}

bool AutoPlayer::Pace::Due(uint64_t frame) {
    if (frame < next) return false;
    next = frame + kResultTapFrames;
    return true;
}

bool AutoPlayer::PassReviveScreen(uint64_t frame) {
    ReviveUIController* revive = ReviveUIController::instance;
    const bool up = revive && revive->IsPanelOpen();
    _revivePace.Follow(up, frame);
    if (!up) return false;
    if (!_revivePace.Due(frame)) return true;
    const ReviveUIController::SceneLinks& links = revive->Links();
    if (!_revivedThisRun && Shown(links.reviveButton.Get())) {
        _revivedThisRun = true;
        Tap(links.reviveButton.Get());
    } else {
        Tap(links.closeButton.Get());
    }
    return true;
}

bool AutoPlayer::PassPopup(uint64_t frame) {
    PopupUIController* popup = PopupUIController::instance();
    const bool up = popup && popup->IsPanelOpen();
    _popupPace.Follow(up, frame);
    if (!up) return false;
    if (!_popupPace.Due(frame)) return true;
    // Declines what it can (a review, a sign-in): the close button, else the negative one, else the only one.
    if (Shown(popup->CloseButton()))
        Tap(popup->CloseButton());
    else if (Shown(popup->CancelButton()))
        Tap(popup->CancelButton());
    else
        Tap(popup->OkButton());
    return true;
}

bool AutoPlayer::PassResultScreen(uint64_t frame) {
    if (_backDown) {
        engine::Input::InjectKey(engine::Key::Escape, false);
        _backDown = false;
        return true;
    }
    ResultUIController* result = ResultUIController::Instance();
    const bool up = result && result->IsPanelOpen();
    if (_resultPace.Follow(up, frame)) {
        _drewThisResult = false;
        // The result screen ends the run: the next one may revive again.
        _revivedThisRun = false;
    }
    if (!up) return false;
    if (!_resultPace.Due(frame)) return true;
    if (PassGacha()) return true;
    if (RewardUIController* reward = RewardUIController::Instance(); reward && reward->IsPanelOpen()) {
        Tap(reward->Links().closeButton.Get());
        return true;
    }
    const ResultUIController::SceneLinks& links = result->Links();
    if (engine::Button* gift = links.dailyPresentButton.Get(); Shown(gift)) {
        Tap(gift);
        return true;
    }
    if (engine::Button* box = links.adRewardButton.Get();
        Shown(box) && box->Interactable() && !result->GetIsAdWaiting()) {
        Tap(box);
        return true;
    }
    // Enough coins for the gacha: one draw a visit.
    if (engine::Button* gacha = links.gachaButton.Get();
        Shown(gacha) && !_drewThisResult && GameData::PlayerStatCoin() >= Constants::COSTUME_GACHA_PRICE &&
        GachaUIController::Instance()) {
        _drewThisResult = true;
        Tap(gacha);
        return true;
    }
    // The bonus stage takes the play button's place once its progress is full: a player taps it.
    if (engine::Button* play = links.playButton.Get(); Shown(play)) {
        Tap(play);
    } else if (engine::Button* bonus = links.bonusButton.Get(); Shown(bonus) && bonus->Interactable()) {
        Tap(bonus);
    } else {
        // Neither can be tapped: the back key closes the screen and plays on.
        engine::Input::InjectKey(engine::Key::Escape, true);
        _backDown = true;
    }
    return true;
}

bool AutoPlayer::PassGacha() {
    GachaUIController* gacha = GachaUIController::Instance();
    if (!gacha || !gacha->IsPanelOpen()) return false;
    if (GachaAlreadyOwnedUIController* owned = GachaAlreadyOwnedUIController::Instance();
        owned && owned->IsPanelOpen()) {
        Tap(owned->Links().rewardButton.Get());
        return true;
    }
    const GachaUIController::SceneLinks& links = gacha->Links();
    if (gacha->GetResultCostume() == Enums::COSTUME::Normal) {
        if (Shown(links.gachaButton.Get())) Tap(links.gachaButton.Get());
    } else if (!gacha->GetIsGacha() && Shown(links.selectPlayButton.Get())) {
        Tap(links.selectPlayButton.Get());
    }
    return true;
}

void AutoPlayer::StepBonus(uint64_t frame) {
    BonusPlayerController* hero = BonusPlayerController::_sharedInstance;
    BonusStageController* stage = BonusStageController::_sharedInstance;
    const float cx = engine::Screen::Width() * 0.5f, cy = engine::Screen::Height() * 0.5f;
    if (_holding) {
        const float steps = engine::Time::TimeScale() *
                            std::max(engine::Time::UnscaledDeltaTime(), 1.0f / 240.0f) /
                            engine::Time::FixedDeltaTime();
        const float power = hero->GetPowerValue();
        const bool lost = !hero->IsPressed() && frame > _pressFrame + 1;
        if (lost || power + steps * Constants::_powerUpValue * 0.5f >= _target ||
            power >= Constants::_maxPowerValue) {
            engine::Input::InjectRelease(cx, cy);
            _holding = false;
            _wasReady = false;
        }
        return;
    }
    engine::PhysicsBody* body = hero->GetRigidbody();
    const bool ready = stage && stage->GetGameStarted() && !hero->IsJumping() && !hero->IsPressed() && body &&
                       glm::length(body->Velocity()) < 0.05f;
    if (!ready) {
        _wasReady = false;
        return;
    }
    if (!_wasReady) {
        _wasReady = true;
        _readySince = frame;
    }
    if (frame < _readySince + kSettleFrames) return;

    // The arc rises 15 units a second against gravity 22: it reaches a coin dy above the hero's middle
    // after t (on the way down, the later root), and the power is the forward speed that covers dz in t.
    const engine::Vec3 h = hero->Owner()->GetTransform().Position();
    float middle = h.y + 0.6f;
    if (const engine::BoxVolume* box = hero->GetBoxCollider()) middle = box->WorldBounds().center.y;
    const float v = Constants::_fixedYValue, g = -Constants::_gravity;
    float power = 10;
    engine::Vec3 from = h, coin;
    while (stage->NextCoinAhead(from, kBonusReach, coin)) {
        const float disc = v * v - 2 * g * (coin.y - middle);
        if (disc >= 0) {
            const float dz = coin.z - h.z + DrawAimError(0.35f);
            const float t = (v + std::sqrt(disc)) / g;
            if (dz / t <= Constants::_maxPowerValue) {
                power = dz / t;
                break;
            }
        }
        from = coin;
    }
    _target = std::clamp(power, 0.0f, Constants::_maxPowerValue);
    engine::Input::InjectPress(cx, cy);
    _holding = true;
    _pressFrame = frame;
}

bool AutoPlayer::PassOpening(uint64_t frame) {
    GameController* level = GameController::_sharedInstance;
    if (!level || !level->GetOpeningSceneStatus()) return false;
    // A reader's pace: each page gets its time before the finger turns it.
    if (frame < _nextOpeningTap) return true;
    engine::SceneObject* page = level->GetOpeningButton();
    auto* button = page ? page->GetComponent<engine::Button>() : nullptr;
    if (Shown(button) && button->Interactable()) {
        Tap(button);
        _nextOpeningTap = frame + kResultTapFrames;
    }
    return true;
}

bool AutoPlayer::PassPrincessPanel(uint64_t frame) {
    MainUIController* ui = MainUIController::Instance();
    PlayerController* hero = PlayerController::_sharedInstance;
    if (!ui || !ui->PipwenPanelOpen() || !hero) {
        _princessSince = 0;
        return false;
    }
    // The panel opens at the kill; the run ends once the hero stands on the last prison.
    if (hero->GetChapterSequence()) return true;
    if (_princessSince == 0) _princessSince = frame;
    if (frame < _princessSince + kResultTapFrames) return true;
    _princessSince = frame;
    if (engine::SceneObject* o = engine::FindObject("PipwenPrincessButton"))
        Tap(o->GetComponent<engine::Button>());
    return true;
}

void AutoPlayer::Step(uint64_t frame) {
    if (BonusPlayerController::_sharedInstance) {
        if (_tapping) {
            engine::Input::InjectRelease();
            _tapping = false;
        }
        StepBonus(frame);
        return;
    }
    // Released even when the tap took the game scene away (the bonus button), so no press is held over
    // the loading screen into the next scene.
    if (_tapping) {
        engine::Input::InjectRelease();
        _tapping = false;
        return;
    }
    PlayerController* hero = PlayerController::_sharedInstance;
    GameController* level = GameController::_sharedInstance;
    if (!hero || !level) return;
    const float cx = engine::Screen::Width() * 0.5f, cy = engine::Screen::Height() * 0.5f;
    if (!_holding && (PassPopup(frame) || PassReviveScreen(frame) || PassResultScreen(frame) ||
                      PassOpening(frame) || PassPrincessPanel(frame)))
        return;
    if (MainUIController* title = MainUIController::Instance(); title && !_holding) {
        engine::Button* start = title->StartButton();
        if (title->GetStartTouchStatus() && start && start->IsActiveAndEnabled() &&
            GameData::GetOpeningWatched()) {
            // A tap on the start button's middle, through the input layer like a finger.
            if (auto* rect = start->GetComponent<engine::UiRect>()) {
                const engine::Vec2 at = rect->LocalToWindow(engine::Vec2(0));
                engine::Input::InjectPress(at.x, at.y);
                _tapping = true;
                _revivedThisRun = false;
            }
            return;
        }
    }

    if (_holding) {
        // The power the hero would launch with if released now, and what one more frame adds.
        const float steps = engine::Time::TimeScale() *
                            std::max(engine::Time::UnscaledDeltaTime(), 1.0f / 240.0f) /
                            engine::Time::FixedDeltaTime();
        const float perFrame = steps * Constants::_powerUpValue;
        const float power = hero->GetPowerValue();
        const bool lost = !hero->IsPressed() && frame > _pressFrame + 1;
        if (lost || power + perFrame * 0.5f >= _target || power >= Constants::_maxPowerValue) {
            engine::Input::InjectRelease(cx, cy);
            _holding = false;
            _wasReady = false;
        }
        return;
    }

    MainUIController* ui = MainUIController::Instance();
    // Cut-scenes play themselves out.
    const bool cutScene = hero->GetChapterSequence() || hero->GetChpaterClear() || hero->GetBossModeSetting();
    const bool ready = !cutScene && !hero->IsJumping() && !hero->IsPressed() &&
                       GameData::GetOpeningWatched() && !(ui && ui->GetStartTouchStatus()) &&
                       level->GetNextBlock();
    engine::PhysicsBody* body = hero->GetRigidbody();
    const bool still = body && glm::length(body->Velocity()) < 0.05f;
    if (!ready || !still) {
        _wasReady = false;
        return;
    }
    if (!_wasReady) {
        _wasReady = true;
        _readySince = frame;
    }
    if (frame < _readySince + kSettleFrames) return;

    const engine::SceneObject* next = level->GetNextBlock();
    const bool direction = level->GetDirection();
    const engine::Vec3 h = hero->Owner()->GetTransform().Position();
    const engine::Vec3 n = next->GetTransform().Position();
    float foot = h.y;
    if (const engine::BoxVolume* box = hero->GetBoxCollider()) {
        const engine::Bounds b = box->WorldBounds();
        foot = b.center.y - box->Size().y * 0.5f;
    }
    const engine::Vec3 size = GameController::BlockSize(next);
    const float half = 0.5f * (direction ? size.x : size.z);
    const float error = DrawAimError(half);
    const engine::Vec3 aim = n + (direction ? engine::Vec3(-error, 0, 0) : engine::Vec3(0, 0, error));
    _target = std::clamp(PowerFor(h, aim, direction, foot), 0.0f, Constants::_maxPowerValue);
    engine::Input::InjectPress(cx, cy);
    _holding = true;
    _pressFrame = frame;
}

}  // namespace brisvane
