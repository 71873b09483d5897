#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <optional>

#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
std::optional<UiBox> gSafe;
}

UiBox SafeArea::Rect() {
    if (gSafe) return *gSafe;
    const SafeInsets in = Platform::SafeAreaInsets();
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Cut-outs wider than the screen leave an empty area at their meeting point, not a negative one.
    const float x0 = std::clamp(static_cast<float>(in.left), 0.0f, w);
    const float y0 = std::clamp(static_cast<float>(in.bottom), 0.0f, h);
    const float x1 = std::max(x0, w - static_cast<float>(std::max(0, in.right)));
    const float y1 = std::max(y0, h - static_cast<float>(std::max(0, in.top)));
    return UiBox{Vec2(x0, y0), Vec2(x1, y1)};
}
void SafeArea::Set(const UiBox& pixels) {
    gSafe = pixels;
}
void SafeArea::Reset() {
    gSafe.reset();
}

}  // namespace engine
