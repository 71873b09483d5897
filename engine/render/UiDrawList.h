#pragma once
// What the UI hands the renderer each frame: textured, tinted quads in window pixels, back to front.

#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

// How an image is partly filled (fill amount < 1).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct UiQuad {
    Vec2 min{0};  // window pixels, origin bottom-left
    Vec2 max{0};
    Vec4 color{1};                     // multiplies the texture
    std::shared_ptr<Texture> texture;  // null: plain colour
    Vec2 uvMin{0, 0};                  // uv origin top-left of the texture
    Vec2 uvMax{1, 1};
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right,
                         // 2 top, 3 left
    bool fillClockwise = true;
    float cornerRadius = 0;     // pixels; rounded panels
    float softness = 0;         // pixels over which the edge fades out inwards (one quad makes a soft shadow)
    float rotationDegrees = 0;  // about the quad's centre
};

// Filled by the UI module each frame before the renderer draws it.
class UiDrawList {
public:
    static UiDrawList& Current();
    void Clear() {
        _quads.clear();
        _canvases.clear();
    }
    void Add(const UiQuad& quad) { _quads.push_back(quad); }
    const std::vector<UiQuad>& Quads() const { return _quads; }
    // The quads added from now on belong to a root canvas of this sort order (canvases come in ascending
    // order), so that a camera can draw between canvases.
    void BeginCanvas(int sortOrder) { _canvases.push_back({sortOrder, _quads.size()}); }
    // The index of the first quad of a canvas whose sort order is above sortOrder (the quad count when
    // there is none). Quads added before any canvas began count as below every canvas.
    size_t FirstQuadAbove(int sortOrder) const {
        for (const CanvasStart& c : _canvases)
            if (c.sortOrder > sortOrder) return c.firstQuad;
        return _quads.size();
    }

private:
    struct CanvasStart {
        int sortOrder;
        size_t firstQuad;
    };
    std::vector<UiQuad> _quads;
    std::vector<CanvasStart> _canvases;
};

}  // namespace engine
