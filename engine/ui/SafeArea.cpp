#include "engine/ui/SafeArea.h"

#include <optional>

#include "engine/render/Screen.h"

namespace engine {
namespace {
std::optional<UiBox> gSafe;
}

UiBox SafeArea::Rect() {
    if (gSafe) return *gSafe;
    return UiBox{Vec2(0), Vec2(Screen::Width(), Screen::Height())};
}
void SafeArea::Set(const UiBox& pixels) {
    gSafe = pixels;
}
void SafeArea::Reset() {
    gSafe.reset();
}

}  // namespace engine
