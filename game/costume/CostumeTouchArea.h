#pragma once
// The costume screen's touch area over the carousel: hands the press, the drag and the release to the
// carousel, from the mouse and from a finger alike.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace brisvane {

class CostumeUIScrollController;

class CostumeTouchArea : public engine::Component, public engine::PointerHandler {
public:
    explicit CostumeTouchArea(engine::Ref<CostumeUIScrollController> carousel) : _carousel(carousel) {}

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

private:
    engine::Ref<CostumeUIScrollController> _carousel;
};

}  // namespace brisvane
