// The benchmarks' sample screen holds exactly the number of elements their figures name.

#include <gtest/gtest.h>

#include <vector>

#include "HeadlessApp.h"
#include "bench/SampleScreen.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiModule.h"

namespace engine {
namespace {

TEST(SampleScreen, HasTheAskedNumberOfDrawnElements) {
    for (int elements : {0, 1, 2, 3, 7, 20}) {
        SCOPED_TRACE(elements);
        Screen::SetSize(540, 960);
        test::HeadlessApp app;
        UiModule ui;
        app.GetApp().AddModule(&ui);
        Canvas* c = UiBuilder::CreateCanvas(app.ActiveScene(), "C");
        bench::BuildSampleScreen(c->Owner(), elements);
        std::vector<Graphic*> graphics;
        c->Owner()->GetComponentsInChildren<Graphic>(graphics);
        EXPECT_EQ(graphics.size(), static_cast<size_t>(elements));
        app.Step();
        // Every element draws: one quad at least (a panel adds its shadow).
        EXPECT_GE(UiDrawList::Current().Quads().size(), static_cast<size_t>(elements));
        app.GetApp().RemoveModule(&ui);
        UiDrawList::Current().Clear();
    }
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
}  // namespace engine
