#pragma once
// The loading overlay: a canvas kept across scene changes whose label cycles through "Loading" with one,
// two and no dots, changing every half second while the overlay is shown.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
class Canvas;
class Label;
}  // namespace engine

namespace brisvane {

class LoadingUIController : public engine::Component {
public:
    struct SceneLinks {
        engine::Canvas* canvas = nullptr;
        engine::Label* loadingText = nullptr;
    };
    static constexpr float kDotPeriod = 0.5f;

    explicit LoadingUIController(SceneLinks links) : _links(links) {}

    // The overlay, or nullptr.
    static LoadingUIController* Instance() { return _instance; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    void SetOnOffUI(bool isOn);
    // Shows the overlay and hides it again after duration seconds.
    void SetOnUI(float duration);
    bool IsShown() const;
    const engine::Label* LoadingText() const;

private:
    void ShowText();
    engine::Routine HideAfter(float duration);
    static LoadingUIController* _instance;
    SceneLinks _links;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Label> loadingText;
    bool _duplicate = false;
    float tick = 0;
    int dotIndex = 0;
    uint64_t _hideRoutine = 0;
};

}  // namespace brisvane
