/*
 * Shifts the element's anchored position once, in Awake, when the profile and then the device
 * model match.
 */
#include "game/ui/iPhoneXUIAlignController.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiRect.h"

namespace brisvane {

bool iPhoneXUIAlignController::NeedsOffset(std::string_view deviceModel) {
    return deviceModel == "iPhone10,3" || deviceModel == "iPhone10,6";
}

void iPhoneXUIAlignController::Awake() {
    // Looked up before the early returns, so the reference is set on other devices too.
    _localRect = Owner()->GetComponent<engine::UiRect>();
    if (engine::Platform::Profile() != engine::PlatformProfile::IOS) return;
    if (!NeedsOffset(engine::Platform::DeviceModel())) return;
    // The offset is added to the layout's position, so a second call would move the element again.
    if (engine::UiRect* rect = _localRect.Get())
        rect->SetAnchoredPosition(rect->AnchoredPosition() + engine::Vec2(0, _offsetY));
}

}  // namespace brisvane
