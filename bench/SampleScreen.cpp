/*
 * Fills a panel with a three-column grid of UI elements until a running tally reaches the
 * requested count. The panel is the first on the tally, and a count of zero or less makes nothing.
 * Slot number and elements left decide everything, so equal counts give equal screens.
 */
#include "bench/SampleScreen.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"

namespace bench {

using namespace engine;

void BuildSampleScreen(SceneObject* parent, int elements) {
    if (elements <= 0) return;
    Image* panel = UiBuilder::CreatePanel(parent, "SamplePanel", Vec2(0), Vec2(900, 1500));
    SceneObject* p = panel->Owner();
    const Vec4 icons[3] = {Vec4(1, 0.8f, 0.2f, 1), Vec4(0.95f, 0.35f, 0.4f, 1), Vec4(0.5f, 0.8f, 0.4f, 1)};
    // A button draws two elements (its box and its caption).
    int made = 1;
    for (int slot = 0; made < elements; ++slot) {
        Vec2 pos(-270 + (slot % 3) * 270.0f, 620 - (slot / 3) * 180.0f);
        std::string name = "Sample" + std::to_string(slot);
        int kind = slot % 3;
        // A button would overshoot with one element left, so its slot becomes a label: for 6,
        // panel, button, label and icon make 5, and slot 3 adds a label.
        if (kind == 0 && elements - made >= 2) {
            UiBuilder::CreateButton(p, name, "Play " + std::to_string(slot), pos, Vec2(240, 130));
            made += 2;
        } else if (kind != 2) {
            UiBuilder::CreateLabel(p, name, "Score " + std::to_string(slot * 100), 48, pos, Vec2(240, 130));
            ++made;
        } else {
            Image* icon = UiBuilder::CreateImage(p, name, icons[(slot / 3) % 3], pos, Vec2(120, 120));
            icon->SetCornerRadius(60);
            if (slot % 2) {
                icon->SetFillMethod(FillMethod::Radial360);
                icon->SetFillAmount(0.7f);
            }
            ++made;
        }
    }
}

}  // namespace bench
