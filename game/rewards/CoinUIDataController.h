#pragma once
// The on-screen coin total of a scene: a coin icon beside a number. It never changes the stored total;
// callers write the new total into the player record and ask the counter to show the change, either
// by adding (a coin flies from above the hero to the counter, the icon hops and the number goes up by
// one) or by counting (the icon shakes while the number runs up to the new total). It also slides
// off the screen and back, and redraws the number from the stored total.

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class NumberLabel;
class UiRect;
}  // namespace engine

namespace brisvane {

class CoinUIDataController : public engine::Component {
public:
    // What the scene wires in.
    struct SceneLinks {
        // The coin icon (its rectangle hops and shakes) and the number.
        engine::Ref<engine::UiRect> coinImage;
        engine::Ref<engine::NumberLabel> coinText;
        // The whole counter: slid when hidden or shown, and where the flying coins go.
        engine::Ref<engine::UiRect> coinTransform;
        // Template of a flying coin: an element with its own rectangle.
        engine::Prefab coinEffect;
        // Flying coins start just above it; none: from the counter itself.
        engine::Ref<engine::SceneObject> hero;
    };

    // Size of the pool of flying coins.
    static constexpr int coinEffectNum = 30;
    // A hidden counter sits at this multiple of its shown height.
    static constexpr float kHiddenFactor = -2.5f;

    // The counter of the current scene, or nullptr.
    static CoinUIDataController* Instance() { return _instance; }

    CoinUIDataController();
    explicit CoinUIDataController(SceneLinks links);
    ~CoinUIDataController() override;

    // The counter stands shown and the icon at rest: takes both positions, makes the pool of flying
    // coins (children of this object, switched off) and shows the stored total.
    void Start() override;

    // Shows a gain coin by coin; currentCoin is the stored total before it, countScale the height of
    // the icon's hop, delayTime the delay before a coin's hop, countTime each half of the hop.
    void AddCoin(int currentCoin, int addNum, float countScale, float delayTime, float countTime);
    // The same as a routine of this counter, for callers that start it themselves.
    engine::Routine AddCoinRoutine(int currentCoin, int addNum, float countScale, float delayTime,
                                   float countTime);
    // Shakes the icon while the number runs from currentCoin through at most countNum steps, a full
    // run taking seconds, and stops as soon as it passes the stored total.
    void StartCoinCounting(int currentCoin, int countNum, float seconds, float countScale, float delayTime);
    // Shows the stored total.
    void RenewalCoin();
    // Slides the counter out (true) or back (false) over 0.3 s.
    void HideCoinAnchor(bool isHide);

    // State for tests and the scene dump.
    engine::SceneObject* GetCoinParticle(int i) const;
    int ActiveCoinParticles() const;
    engine::Vec2 GetOriginCoinImageAnchor() const { return originCoinImageAnchor; }
    float GetShowAnchor() const { return showAnchor; }
    void Describe(nlohmann::json& out) const override;

private:
    engine::Routine HopRoutine(int currentCoin, int countNum, float countScale, float delayTime,
                               float countTime);
    engine::Routine ShakeRoutine(float countScale, float delayTime);
    engine::Routine CountRoutine(int currentCoin, int countNum, float seconds, float delayTime);
    // Sends the first free coin of the pool from above the hero to the counter; false when all fly.
    bool LaunchCoin(float delayTime);
    // Where a point of the window lies as an anchored position of a centred child of this object.
    engine::Vec2 ChildAnchoredAt(engine::Vec2 windowPixel) const;
    void MoveIcon(float dy);
    void ShowNumber(int value);

    static CoinUIDataController* _instance;

    SceneLinks _links;
    std::array<engine::Ref<engine::SceneObject>, coinEffectNum> coinParticles;
    engine::Vec2 originCoinImageAnchor{0};
    float showAnchor = 0;
    engine::TweenHandle _slide;
};

}  // namespace brisvane
