// Number labels: the shown text for every kind of value, one digit strip for any number of changes, the
// digits' quads in order and aligned like a label's text, and new strips only for a new size.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "UiTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

class NumberLabelTest : public test::UiTest {
protected:
    void SetUp() override { canvas = UiBuilder::CreateCanvas(scene(), "Canvas"); }
    NumberLabel* Make(TextAnchor alignment, float outline) {
        UiRect* r = UiBuilder::CreateElement(canvas->Owner(), "number", Vec2(0), Vec2(800, 200));
        auto* n = r->Owner()->AddComponent<NumberLabel>();
        n->SetFontSize(100);
        n->SetAlignment(alignment);
        n->SetOutline(Vec4(0, 0, 0, 1), outline);
        return n;
    }
    const std::vector<UiQuad>& Draw() {
        UiDrawList& list = UiDrawList::Current();
        list.Clear();
        UiModule::Draw(list);
        return list.Quads();
    }
    Canvas* canvas = nullptr;
};

TEST_F(NumberLabelTest, ShowsPlainDecimalForEveryKindOfValue) {
    NumberLabel* n = Make(TextAnchor::MiddleCenter, 0);
    EXPECT_EQ(n->Text(), "0") << "a new label shows 0";
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {7, "7"},
        {10, "10"},
        {1234567, "1234567"},
        {-5, "-5"},
        {0, "0"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        n->SetValue(c.value);
        EXPECT_EQ(n->Text(), c.text);
        EXPECT_EQ(n->Value(), c.value);
        // One glyph quad a character, none for outlines here.
        EXPECT_EQ(Draw().size(), std::string(c.text).size()) << c.text;
    }
}

TEST_F(NumberLabelTest, OneStripServesEveryValue) {
    NumberLabel* n = Make(TextAnchor::MiddleCenter, 4);
    Draw();
    const std::uint64_t strips = NumberLabel::RasterCount();
    for (int v = 0; v < 500; v += 7) {
        n->SetValue(v);
        const auto& quads = Draw();
        // Outline quads first, then the digits, so no outline covers a neighbouring digit.
        const size_t digits = std::to_string(v).size();
        ASSERT_EQ(quads.size(), 2 * digits);
        for (size_t i = 0; i < digits; ++i) {
            EXPECT_EQ(quads[i].texture, quads[0].texture);
            EXPECT_EQ(quads[digits + i].texture, quads[digits].texture);
        }
        EXPECT_NE(quads[0].texture, quads[digits].texture);
    }
    EXPECT_EQ(NumberLabel::RasterCount(), strips) << "changing the value rasterised again";

    n->SetFontSize(60);
    Draw();
    EXPECT_EQ(NumberLabel::RasterCount(), strips + 1) << "a new size needs a new strip";
}

TEST_F(NumberLabelTest, DigitsRunLeftToRightAndAlignLikeText) {
    // Window 540 x 960 on the 1080 x 1920 canvas: half a pixel a unit. The box spans x 70..470 px; the
    // point of the digits at fraction `where` of their width lies at that fraction of the box.
    const struct {
        TextAnchor alignment;
        float where;
    } cases[] = {{TextAnchor::MiddleLeft, 0}, {TextAnchor::MiddleCenter, 0.5f}, {TextAnchor::MiddleRight, 1}};
    for (const auto& c : cases) {
        NumberLabel* n = Make(c.alignment, 0);
        n->SetValue(1088);
        const auto& quads = Draw();
        ASSERT_EQ(quads.size(), 4u);
        for (size_t i = 1; i < quads.size(); ++i) {
            EXPECT_GT(quads[i].min.x, quads[i - 1].min.x) << c.where;
            EXPECT_NEAR(quads[i].min.y, quads[0].min.y, 0.01f) << "one baseline";
        }
        // The strip's cells for the two 8s are the same cell.
        EXPECT_EQ(quads[2].uvMin, quads[3].uvMin);
        EXPECT_NE(quads[0].uvMin, quads[1].uvMin);
        const float left = quads.front().min.x, right = quads.back().max.x;
        EXPECT_NEAR(right - left, n->TextSize().x * 0.5f, 1.0f);
        EXPECT_NEAR(left + (right - left) * c.where, 70 + 400 * c.where, 1.0f) << c.where;
        // Unscaled digits sit on whole pixels.
        EXPECT_EQ(quads[0].min.x, std::round(quads[0].min.x));
        Destroy(n->Owner());
        app.Step();
    }
}

TEST_F(NumberLabelTest, TheStripHoldsEveryDigitAndTheMinusSign) {
    NumberLabel* n = Make(TextAnchor::MiddleCenter, 3);
    n->SetValue(-9876543210);
    const auto& quads = Draw();
    ASSERT_EQ(quads.size(), 22u);
    const auto& strip = *quads[11].texture;
    // Every character's cell has coverage of its own.
    for (size_t i = 11; i < quads.size(); ++i) {
        const int x0 = static_cast<int>(quads[i].uvMin.x * strip.Width());
        const int x1 = static_cast<int>(quads[i].uvMax.x * strip.Width());
        int covered = 0;
        for (int y = 0; y < strip.Height(); ++y)
            for (int x = x0; x < x1; ++x)
                covered += strip.Pixels()[(static_cast<size_t>(y) * strip.Width() + x) * 4 + 3] > 128;
        EXPECT_GT(covered, 20) << "character " << i - 11 << " of the text is blank";
    }
}

}  // namespace
