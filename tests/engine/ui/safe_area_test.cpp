// The safe area is the screen less the platform profile's cut-outs, unless a rectangle was set.

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/ui/SafeArea.h"

namespace engine {
namespace {

TEST(SafeAreaTest, IsTheScreenLessTheProfilesCutOuts) {
    struct Case {
        int w, h;
        SafeInsets insets;
        Vec2 min, max;
    } cases[] = {
        {1080, 1920, {}, {0, 0}, {1080, 1920}},
        {1080, 1920, {0, 132, 0, 102}, {0, 102}, {1080, 1788}},    // a top notch and a home bar
        {1920, 1080, {132, 0, 132, 63}, {132, 63}, {1788, 1080}},  // landscape, both sides
        {540, 960, {0, 44, 0, 0}, {0, 0}, {540, 916}},
        {540, 960, {400, 0, 400, 0}, {400, 0}, {400, 960}},  // wider than the screen: empty, not inside out
        {540, 960, {0, 2000, 0, 0}, {0, 0}, {540, 0}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        Platform::SetSafeAreaInsets(c.insets);
        const UiBox box = SafeArea::Rect();
        EXPECT_EQ(box.min, c.min) << c.w << "x" << c.h << " " << c.insets.left << "," << c.insets.top;
        EXPECT_EQ(box.max, c.max) << c.w << "x" << c.h << " " << c.insets.left << "," << c.insets.top;
    }
    // A set rectangle wins until reset.
    SafeArea::Set(UiBox{Vec2(1, 2), Vec2(3, 4)});
    EXPECT_EQ(SafeArea::Rect().max, Vec2(3, 4));
    SafeArea::Reset();
    Platform::SetSafeAreaInsets({});
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    EXPECT_EQ(SafeArea::Rect().max, Vec2(Screen::kDefaultWidth, Screen::kDefaultHeight));
}

}  // namespace
}  // namespace engine
