#pragma once
// The root of a UI tree: a layer drawn over the 3D scene, laid out in a reference resolution (1080 x 1920)
// that is scaled to the window. Canvases draw in sort order (lower first); the one drawn last is hit first.
// A canvas inside another canvas is laid out like any element and drawn in its place among its siblings (its
// own sort order is not used) but can be disabled on its own: a disabled canvas hides and stops hit testing
// of everything below it. Positions below a canvas are canvas units relative to the canvas centre.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiFrame.h"

namespace engine {

// Final: the frames find a canvas by its exact class (see uiframe::CanvasOn).
class Canvas final : public Component {
public:
    // How the reference resolution is fitted to the window.
    enum class ScaleMode {
        Expand,              // the whole reference area fits (width on tall windows, height on wide ones)
        MatchWidthOrHeight,  // blend of matching width (0) and height (1), as set by SetMatchWidthOrHeight
        ConstantPixelSize,   // one canvas unit is one window pixel
    };

    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    // Made and freed, a canvas may change the root of the rectangles around it.
    Canvas() { uiframe::ChangeRects(); }
    ~Canvas() override { uiframe::ChangeRects(); }

    Vec2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vec2 r) {
        _reference = r;
        Transform::ChangeLayout();
        uiframe::ChangeRects();
    }
    ScaleMode GetScaleMode() const { return _mode; }
    void SetScaleMode(ScaleMode m) {
        _mode = m;
        Transform::ChangeLayout();
        uiframe::ChangeRects();
    }
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m) {
        _match = m;
        Transform::ChangeLayout();
        uiframe::ChangeRects();
    }
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order);

    // Window pixels per canvas unit for the current window size.
    float ScaleFactor() const;
    // The canvas size in canvas units (the window divided by the scale factor).
    Vec2 Size() const;
    // The canvas in window pixels: (0, 0) to the window size.
    UiBox PixelRect() const;
    // No canvas above this one.
    bool IsRoot() const;

    // Root and nested canvases that have woken, root ones ordered by sort order, then by creation.
    static const std::vector<Canvas*>& All();

    void Awake() override;
    void OnDestroy() override;
    void Describe(nlohmann::json& out) const override;

private:
    Vec2 _reference{kReferenceWidth, kReferenceHeight};
    ScaleMode _mode = ScaleMode::Expand;
    float _match = 0;
    int _sortOrder = 0;
    uint64_t _serial = 0;
};

}  // namespace engine
