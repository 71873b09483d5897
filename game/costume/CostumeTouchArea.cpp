/*
 * Passes each pointer position on to the carousel's touch methods, looking the carousel up through
 * its reference every time, so an event that finds no carousel does nothing.
 */
#include "game/costume/CostumeTouchArea.h"

#include "game/costume/CostumeUIScrollController.h"

namespace brisvane {

void CostumeTouchArea::OnPointerDown(const engine::PointerEvent& e) {
    if (CostumeUIScrollController* c = _carousel.Get()) c->TouchStart(e.position);
}

void CostumeTouchArea::OnDrag(const engine::PointerEvent& e) {
    if (CostumeUIScrollController* c = _carousel.Get()) c->TouchMove(e.position);
}

void CostumeTouchArea::OnPointerUp(const engine::PointerEvent& e) {
    if (CostumeUIScrollController* c = _carousel.Get()) c->TouchEnd(e.position);
}

}  // namespace brisvane
