/*
 * Keeps woken canvases in a registry in draw order and turns the window size into a scale and a
 * size in canvas units. Awake adds a canvas, OnDestroy removes it, and SetSortOrder moves it when
 * its order changes; each of these also marks the layout as changed.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
uint64_t gCanvasSerial = 0;

// Insertion sort: stable, in place and free of allocations (the list is short).
void SortRegistry(std::vector<Canvas*>& list) {
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && list[j]->SortOrder() < list[j - 1]->SortOrder(); --j)
            std::swap(list[j], list[j - 1]);
}
}  // namespace

void Canvas::SetSortOrder(int order) {
    if (order == _sortOrder) return;
    _sortOrder = order;
    Transform::ChangeLayout();
    auto& all = Registry();
    // A canvas that has not woken is not listed yet; Awake places it later by the order stored
    // above.
    if (std::find(all.begin(), all.end(), this) == all.end()) return;
    // Re-establish creation order among equals, then sort by order.
    std::sort(all.begin(), all.end(), [](Canvas* a, Canvas* b) { return a->_serial < b->_serial; });
    // Without the sort by serial, A and B at order 0 would end as B, A after A moved to 1 and back
    // to 0.
    SortRegistry(all);
}

float Canvas::ScaleFactor() const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float sx = w / std::max(1.0f, _reference.x), sy = h / std::max(1.0f, _reference.y);
    switch (_mode) {
        case ScaleMode::Expand:
            // A 1080 x 2400 window with a 1080 x 1920 reference gives 1 and 1.25; taking 1 makes
            // the canvas 1080 x 2400 units.
            return std::min(sx, sy);
        case ScaleMode::ConstantPixelSize:
            return 1.0f;
        case ScaleMode::MatchWidthOrHeight: {
            // Blend in log space so that halving one side and doubling the other cancel out.
            float m = std::clamp(_match, 0.0f, 1.0f);
            return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
        }
    }
    return 1.0f;
}

Vec2 Canvas::Size() const {
    float s = ScaleFactor();
    return Vec2(Screen::Width(), Screen::Height()) / s;
}

UiBox Canvas::PixelRect() const {
    return UiBox{Vec2(0), Vec2(Screen::Width(), Screen::Height())};
}

bool Canvas::IsRoot() const {
    for (SceneObject* p = Owner()->Parent(); p; p = p->Parent())
        if (uiframe::CanvasOn(*p)) return false;
    return true;
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::Awake() {
    _serial = ++gCanvasSerial;
    auto& all = Registry();
    all.push_back(this);
    // The newest canvas has the highest serial, so the stable sort leaves it behind those of equal
    // order.
    SortRegistry(all);
    Transform::ChangeLayout();
}

void Canvas::OnDestroy() {
    std::erase(Registry(), this);
    Transform::ChangeLayout();
}

void Canvas::Describe(nlohmann::json& out) const {
    out["sortOrder"] = _sortOrder;
    out["scaleFactor"] = ScaleFactor();
    out["enabled"] = Enabled();
}

}  // namespace engine
