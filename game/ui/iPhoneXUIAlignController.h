#pragma once
// Nudges a screen element up or down on the two phone models whose notch the layouts were not drawn for:
// on the iOS profile with the device model "iPhone10,3" or "iPhone10,6", the element's anchored position
// moves by (0, _offsetY) canvas units when the component is created; anywhere else nothing changes.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UiRect;
}

namespace brisvane {

class iPhoneXUIAlignController : public engine::Component {
public:
    explicit iPhoneXUIAlignController(float offsetY = 0) : _offsetY(offsetY) {}

    // The element's own rectangle exists; moves it on the two models.
    void Awake() override;

    // True for the two models that need the nudge.
    static bool NeedsOffset(std::string_view deviceModel);
    float OffsetY() const { return _offsetY; }

private:
    float _offsetY;
    engine::Ref<engine::UiRect> _localRect;
};

}  // namespace brisvane
