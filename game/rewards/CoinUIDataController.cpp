#include "game/rewards/CoinUIDataController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "game/progress/GameData.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

CoinUIDataController* CoinUIDataController::_instance = nullptr;

namespace {
// Flying coins start this far above the hero.
const Vec3 kAboveHero{0, 2, 0};
constexpr float kShakeStep = 0.01f;
constexpr float kCoinGap = 0.2f;
constexpr float kSlideSeconds = 0.3f;

// Interface waits and tweens last their stated real time at any running time scale.
float Scaled(float seconds) {
    return seconds * engine::Time::TimeScale();
}
}  // namespace

CoinUIDataController::CoinUIDataController() : CoinUIDataController(SceneLinks{}) {}

CoinUIDataController::CoinUIDataController(SceneLinks links) : _links(std::move(links)) {
    _instance = this;
}

CoinUIDataController::~CoinUIDataController() {
    if (_instance == this) _instance = nullptr;
}

void CoinUIDataController::Start() {
    // At its busiest the counter runs a hop for every coin of the pool in the air, the gains that send them
    // and a count with its shake.
    ReserveRoutines(coinEffectNum + 4);
    if (engine::UiRect* counter = _links.coinTransform.Get()) showAnchor = counter->AnchoredPosition().y;
    if (_links.coinEffect) {
        for (auto& slot : coinParticles) {
            SceneObject* copy = engine::Instantiate(_links.coinEffect, Owner());
            if (!copy) continue;
            copy->GetTransform().SetLocalPosition(Vec3(0));
            copy->GetTransform().SetLocalScale(Vec3(1));
            copy->SetActive(false);
            slot = copy;
        }
    } else {
        engine::Log::Warning("Coin counter: no flying-coin template; gains only count");
    }
    if (engine::UiRect* icon = _links.coinImage.Get()) originCoinImageAnchor = icon->AnchoredPosition();
    RenewalCoin();
}

// ---- Adding ----

void CoinUIDataController::AddCoin(int currentCoin, int addNum, float countScale, float delayTime,
                                   float countTime) {
    StartRoutine(AddCoinRoutine(currentCoin, addNum, countScale, delayTime, countTime));
}

engine::Routine CoinUIDataController::AddCoinRoutine(int currentCoin, int addNum, float countScale,
                                                     float delayTime, float countTime) {
    for (int k = 0; k < addNum; ++k) {
        // With every coin of the pool in the air this one does not fly, but it still counts.
        LaunchCoin(delayTime);
        StartRoutine(HopRoutine(currentCoin + k, 1, countScale, delayTime, countTime));
        co_await engine::Wait(Scaled(kCoinGap));
    }
}

bool CoinUIDataController::LaunchCoin(float delayTime) {
    engine::UiRect* counter = _links.coinTransform.Get();
    if (!counter) return false;
    for (auto& slot : coinParticles) {
        SceneObject* coin = slot.Get();
        if (!coin || coin->ActiveSelf()) continue;
        auto* rect = coin->GetComponent<engine::UiRect>();
        if (!rect) return false;
        // Just above the hero as the game camera sees it, on the interface; without a hero or a camera the
        // coin starts at the counter.
        Vec2 from = Vec2(counter->LocalToWindow(Vec2(0)));
        const engine::Camera* camera = engine::Camera::Main();
        if (SceneObject* hero = _links.hero.Get(); hero && camera) {
            const Vec3 viewport = camera->WorldToViewportPoint(hero->GetTransform().Position() + kAboveHero);
            from = Vec2(viewport.x * static_cast<float>(engine::Screen::Width()),
                        viewport.y * static_cast<float>(engine::Screen::Height()));
        }
        rect->SetAnchoredPosition(ChildAnchoredAt(from));
        coin->SetActive(true);
        const engine::Ref<SceneObject> flying(coin);
        engine::UiTweens::AnchoredPosition(rect, ChildAnchoredAt(counter->LocalToWindow(Vec2(0))),
                                           Scaled(delayTime * 3))
            .SetEase(engine::Ease::Linear)
            .OnComplete([flying] {
                if (SceneObject* c = flying.Get()) c->SetActive(false);
            });
        return true;
    }
    return false;
}

Vec2 CoinUIDataController::ChildAnchoredAt(Vec2 windowPixel) const {
    auto* own = Owner()->GetComponent<engine::UiRect>();
    if (!own) return Vec2(0);
    // A centred child's anchored position counts from its parent's centre.
    return own->WindowToLocal(windowPixel) - own->LocalRect().Center();
}

engine::Routine CoinUIDataController::HopRoutine(int currentCoin, int countNum, float countScale,
                                                 float delayTime, float countTime) {
    co_await engine::Wait(Scaled(delayTime));
    for (int j = 0; j < countNum; ++j) {
        MoveIcon(countScale);
        co_await engine::Wait(Scaled(countTime));
        ShowNumber(currentCoin + j + 1);
        MoveIcon(-countScale);
        co_await engine::Wait(Scaled(countTime));
    }
}

// ---- Counting ----

void CoinUIDataController::StartCoinCounting(int currentCoin, int countNum, float seconds, float countScale,
                                             float delayTime) {
    StartRoutine(ShakeRoutine(countScale, delayTime));
    StartRoutine(CountRoutine(currentCoin, countNum, seconds, delayTime));
}

engine::Routine CoinUIDataController::ShakeRoutine(float countScale, float delayTime) {
    co_await engine::Wait(Scaled(delayTime));
    // Until the count ends every routine of the counter.
    while (true) {
        MoveIcon(countScale);
        co_await engine::Wait(Scaled(kShakeStep));
        MoveIcon(-countScale);
        co_await engine::Wait(Scaled(kShakeStep));
    }
}

engine::Routine CoinUIDataController::CountRoutine(int currentCoin, int countNum, float seconds,
                                                   float delayTime) {
    ShowNumber(currentCoin);
    co_await engine::Wait(Scaled(delayTime));
    const float step = countNum > 0 ? seconds / static_cast<float>(countNum) : 0;
    for (int i = 0; i < countNum; ++i) {
        currentCoin += 1;
        ShowNumber(currentCoin);
        // Past the stored total: the count ends at once, so it never shows more for longer than a step.
        if (GameData::PlayerStatCoin() < currentCoin) break;
        co_await engine::Wait(Scaled(step));
    }
    // This routine stops too, at its next wait; there is none after these lines.
    StopAllRoutines();
    if (engine::UiRect* icon = _links.coinImage.Get()) icon->SetAnchoredPosition(originCoinImageAnchor);
    RenewalCoin();
}

// ---- Number and sliding ----

void CoinUIDataController::RenewalCoin() {
    ShowNumber(GameData::PlayerStatCoin());
}

void CoinUIDataController::ShowNumber(int value) {
    if (engine::NumberLabel* text = _links.coinText.Get()) text->SetValue(value);
}

void CoinUIDataController::MoveIcon(float dy) {
    if (engine::UiRect* icon = _links.coinImage.Get())
        icon->SetAnchoredPosition(icon->AnchoredPosition() + Vec2(0, dy));
}

void CoinUIDataController::HideCoinAnchor(bool isHide) {
    engine::UiRect* counter = _links.coinTransform.Get();
    if (!counter) return;
    _slide.Kill();
    _slide = engine::UiTweens::AnchoredPositionY(counter, isHide ? showAnchor * kHiddenFactor : showAnchor,
                                                 Scaled(kSlideSeconds))
                 .SetEase(engine::Ease::InOutBack);
}

SceneObject* CoinUIDataController::GetCoinParticle(int i) const {
    return i >= 0 && i < coinEffectNum ? coinParticles[static_cast<size_t>(i)].Get() : nullptr;
}

int CoinUIDataController::ActiveCoinParticles() const {
    int n = 0;
    for (const auto& slot : coinParticles)
        if (slot && slot->ActiveSelf()) ++n;
    return n;
}

void CoinUIDataController::Describe(nlohmann::json& out) const {
    if (const engine::NumberLabel* text = _links.coinText.Get()) out["shown"] = text->Value();
    out["flying"] = ActiveCoinParticles();
}

}  // namespace brisvane
