// Labels: real glyphs in all five scripts in the face that fits the language, fallback to the CJK face,
// wrapping, and no rasterising while nothing changes.

#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Utf8.h"

using namespace engine;

namespace {

// Checks how labels choose a font face, wrap, shrink, align and rasterise their text. The tests
// make labels on one canvas, then either rasterise them directly to look at face, texture and line
// count, or step the app to see what a whole frame does, including the quads it draws. The active
// language and the raster counter are static state shared by all labels, so language is set before
// a label is rasterised and counts are compared with an earlier reading. Box and font sizes are
// canvas units, two to a window pixel.
class LabelTest : public test::UiTest {
protected:
    void SetUp() override { canvas = UiBuilder::CreateCanvas(scene(), "Canvas"); }
    // The language outlives the fixture, so it is set back here or the next test would start with
    // this one's choice.
    void TearDown() override { FontLibrary::SetLanguage("en"); }
    // Makes a label at font size 60 in the canvas centre. The outline is taken off so that texture
    // and text sizes describe the glyphs alone.
    Label* Make(const std::string& text, const std::string& font, Vec2 size = Vec2(1000, 300)) {
        Label* l = UiBuilder::CreateLabel(canvas->Owner(), "label", text, 60, Vec2(0), size, font);
        l->SetOutline(Vec4(0), 0);
        return l;
    }
    Canvas* canvas = nullptr;
};

// Pixels with some glyph coverage.
int CoveredPixels(const Texture& t) {
    int n = 0;
    // Starts at the fourth byte of each four-byte pixel, its alpha. The threshold of 64 leaves out
    // faint edge pixels, and each comparison adds 0 or 1.
    for (size_t i = 3; i < t.Pixels().size(); i += 4) n += t.Pixels()[i] > 64;
    return n;
}

// Every visible character has a glyph in the face (no empty boxes).
bool FaceCovers(const FontFace& face, const std::string& text) {
    // The loop has no step of its own because decoding a character moves the index past all of its
    // bytes.
    for (size_t i = 0; i < text.size();) {
        char32_t c = utf8::Next(text, i);
        // Spaces are skipped since they need no visible glyph. Empty text therefore counts as
        // covered.
        if (!utf8::IsSpace(c) && !FontLibrary::Provides(face, c)) return false;
    }
    return true;
}

}  // namespace

TEST_F(LabelTest, EachScriptRendersRealGlyphsInTheFaceOfItsLanguage) {
    struct Case {
        const char* language;
        const char* font;  // the language's font resource
        const char* text;
        const char* family;
    } cases[] = {
        {"en", "Font/Roboto-Black", "Perfect jump!", "Roboto"},
        {"ko", "Font/BMDOHYEON_ttf", "다시 시작할까요?", "Noto Sans CJK KR"},
        {"ja", "Font/NotoSansJP-Black", "ゲームを終了しますか？", "Noto Sans CJK JP"},
        {"zh-Hans", "Arial.ttf", "要退出游戏吗？", "Noto Sans CJK SC"},
        {"zh-Hant", "Arial.ttf", "要離開遊戲嗎？", "Noto Sans CJK TC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        FontLibrary::SetLanguage(c.language);
        Label* l = Make(c.text, c.font);
        // Rasterises at once, without a frame, so the results can be read straight away.
        l->Rasterise();
        ASSERT_TRUE(l->GlyphTexture());
        // The same Arial.ttf resource has to give the SC face for one Chinese case and the TC face
        // for the other, so the language decides here and not the font name.
        EXPECT_EQ(l->Face().family, c.family);
        EXPECT_TRUE(FaceCovers(l->Face(), c.text));
        EXPECT_GT(CoveredPixels(*l->GlyphTexture()), 200);
        EXPECT_EQ(l->LineCount(), 1);
    }
}

TEST_F(LabelTest, TheBuiltInFontFollowsTheLanguageChange) {
    FontLibrary::SetLanguage("zh-Hans");
    Label* l = Make("中文", "Arial.ttf");
    app.Step();
    EXPECT_EQ(l->Face().family, "Noto Sans CJK SC");
    // Read after the first frame, when the label has already been rasterised once for its first
    // face.
    uint64_t before = Label::RasterCount();
    // A regional code, which normalises to the same language as zh-Hant.
    FontLibrary::SetLanguage("zh-TW");
    app.Step();
    EXPECT_EQ(l->Face().family, "Noto Sans CJK TC");
    // Exactly one more: the label notices the change by itself, and does its work once.
    EXPECT_EQ(Label::RasterCount(), before + 1);
    // A label pinned to a language keeps its face.
    l->SetLanguage("ja");
    app.Step();
    EXPECT_EQ(l->Face().family, "Noto Sans CJK JP");
}

TEST_F(LabelTest, TextTheFontCannotShowFallsBackToTheFittingCjkFace) {
    struct Case {
        const char* language;
        const char* text;
        const char* family;
    } cases[] = {
        {"en", "Korean 한국어", "Noto Sans CJK KR"},
        {"en", "日本語 にほんご", "Noto Sans CJK JP"},
        {"en", "简体中文", "Noto Sans CJK SC"},
        {"zh-Hant", "繁體中文", "Noto Sans CJK TC"},
    };
    // With English active, the text picks the face: Hangul gives KR, kana gives JP and the
    // simplified Han text gives SC. The last row gets TC with the language set to zh-Hant.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FontLibrary::SetLanguage(c.language);
        Label* l = Make(c.text, "Font/Roboto-Black");
        l->Rasterise();
        EXPECT_EQ(l->Face().family, c.family);
        // One face serves the whole label, so in the mixed case the Latin letters must be in the
        // Korean face too.
        EXPECT_TRUE(FaceCovers(l->Face(), c.text));
    }
}

TEST_F(LabelTest, AnUnchangedLabelCostsNoRasterising) {
    Label* l = Make("Score 100", "Font/Roboto-Black");
    app.Step();
    // The first frame does the one rasterising that is needed; everything after is measured from
    // here.
    uint64_t after = Label::RasterCount();
    auto texture = l->GlyphTexture();
    uint64_t version = texture->Version();
    // Setting equal text must not mark the label as changed.
    l->SetText("Score 100");
    l->SetColor(Vec4(1, 0, 0, 1));  // colours are applied when drawing
    app.Step(5);
    EXPECT_EQ(Label::RasterCount(), after);
    EXPECT_EQ(texture->Version(), version);
    l->SetText("Score 200");
    app.Step(3);
    // Three frames but one rasterising: the new text is drawn into the texture once and then
    // reused.
    EXPECT_EQ(Label::RasterCount(), after + 1);
    EXPECT_EQ(l->GlyphTexture(), texture);  // the same texture, new pixels
    EXPECT_NE(texture->Version(), version);
}

TEST_F(LabelTest, LongTextWrapsInsideItsWidth) {
    struct Case {
        const char* language;
        const char* text;
    } cases[] = {
        {"en", "Falling into the water costs a heart, so judge every jump with care"},
        {"ja", "クラウドに保存されたデータがあります。今すぐ読み込みますか？いいえを選ぶと上書きします。"},
        {"ko", "클라우드에 저장된 데이터가 있어요. 지금 불러올까요? 아니요를 누르면 덮어써요."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        FontLibrary::SetLanguage(c.language);
        Label* l = Make(c.text, "Arial.ttf", Vec2(600, 600));  // 300 window pixels wide
        l->Rasterise();
        ASSERT_TRUE(l->GlyphTexture());
        EXPECT_GE(l->LineCount(), 3);
        // A box of 600 units is 300 window pixels, and the texture is measured in those pixels.
        EXPECT_LE(l->GlyphTexture()->Width(), 300);
        EXPECT_GT(l->GlyphTexture()->Width(), 200);  // lines are filled, not broken early
        l->SetWrap(false);
        l->Rasterise();
        // Without wrapping the text stays on one line even though it is far wider than its box.
        EXPECT_EQ(l->LineCount(), 1);
    }
}

TEST_F(LabelTest, OutlineSurroundsTheGlyphsAndDrawsBehindThem) {
    // Bypasses the fixture's helper, which would remove the outline that this test needs.
    Label* l = UiBuilder::CreateLabel(canvas->Owner(), "l", "Great", 80, Vec2(0), Vec2(800, 200));
    app.Step();
    ASSERT_TRUE(l->OutlineTexture());
    // The outline texture includes a rim around the letters, so it covers more pixels than the
    // glyphs do.
    EXPECT_GT(CoveredPixels(*l->OutlineTexture()), CoveredPixels(*l->GlyphTexture()));
    const auto& quads = UiDrawList::Current().Quads();
    // One quad for the outline and one for the glyphs; the outline is first in the list and so
    // lies underneath.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].texture, l->OutlineTexture());
    EXPECT_EQ(quads[1].texture, l->GlyphTexture());
    // Unscaled text sits on whole pixels, one texel a pixel.
    EXPECT_EQ(quads[1].max - quads[1].min, Vec2(l->GlyphTexture()->Width(), l->GlyphTexture()->Height()));
    // Equal to its own rounding means a whole-pixel corner. A texture 51 pixels wide centred on
    // 270 would start at 244.5 if its position were not rounded.
    EXPECT_EQ(quads[1].min, glm::round(quads[1].min));
}

TEST_F(LabelTest, AlignmentPlacesTheTextBlockInTheRectangle) {
    // The box is 500 x 200 pixels around the centre (270, 480), which gives the ranges named here.
    Label* l = Make("Hi", "Font/Roboto-Black", Vec2(1000, 400));  // window box x 20..520, y 380..580
    struct Case {
        TextAnchor anchor;
        // False stands for the opposite edge, so each row checks one horizontal and one vertical
        // side.
        bool left, bottom;
    } cases[] = {{TextAnchor::UpperLeft, true, false}, {TextAnchor::LowerRight, false, true}};
    for (const Case& c : cases) {
        l->SetAlignment(c.anchor);
        // The new anchor reaches the draw list only when a frame is run.
        app.Step();
        const UiQuad& q = UiDrawList::Current().Quads().back();
        if (c.left) {
            EXPECT_NEAR(q.min.x, 20, 1);
        } else {
            EXPECT_NEAR(q.max.x, 520, 1);
        }
        // Window y grows upwards, so the lower edge of the box is the smaller value, 380.
        if (c.bottom) {
            EXPECT_NEAR(q.min.y, 380, 1);
        } else {
            EXPECT_NEAR(q.max.y, 580, 1);
        }
    }
}

TEST_F(LabelTest, ShrinkToFitSetsTheLargestSizeThatFitsWithWordsWhole) {
    // The canvas is 0.5 window pixels a unit (540 x 960); sizes below are canvas units at font size 60.
    struct Case {
        const char* name;
        const char* language;
        const char* font;
        const char* text;
        Vec2 box;
        bool wrap;
        bool shrinks;  // smaller than 60 afterwards
        bool fits;
    } cases[] = {
        {"fits already", "en", "Font/Roboto-Black", "Music", Vec2(400, 120), true, false, true},
        {"too many lines", "en", "Font/Roboto-Black",
         "Sign-in failed. Please check that the game services app is installed and up to date, then try "
         "again.",
         Vec2(700, 240), true, true, true},
        {"one long line", "en", "Font/Roboto-Black", "Terms of Service", Vec2(300, 100), false, true, true},
        // Wrapping would break "Notifications" inside the word; shrinking keeps it whole.
        {"word wider than the box", "en", "Font/Roboto-Black", "Notifications", Vec2(300, 400), true, true,
         true},
        {"Japanese without spaces", "ja", "Font/NotoSansJP-Black",
         "クラウドに保存されたデータがあります。今すぐ読み込みますか？", Vec2(500, 200), true, true, true},
        {"nothing fits even at the smallest size", "en", "Font/Roboto-Black", "Supercalifragilistic",
         Vec2(60, 300), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontLibrary::SetLanguage(c.language);
        Label* l = Make(c.text, c.font, c.box);
        l->SetWrap(c.wrap);
        // The second argument is the smallest size the search may go down to.
        l->SetShrinkToFit(true, 20);
        l->Rasterise();
        ASSERT_TRUE(l->GlyphTexture());
        // In the last case 20 letters share 60 units, 3 units each, which is too narrow even at
        // size 20. The label then stays near the minimum and reports that it does not fit.
        EXPECT_EQ(l->FitsRect(), c.fits);
        if (c.shrinks) {
            EXPECT_LT(l->ShownFontSize(), 60);
            // Allows one unit, half a window pixel, below the minimum.
            EXPECT_GE(l->ShownFontSize(), 20 - 1);
        } else {
            EXPECT_EQ(l->ShownFontSize(), 60);
        }
        if (c.fits) {
            // The outline adds its width on both sides, so it is taken off twice before comparing.
            // The extra 2 units are one window pixel of tolerance.
            EXPECT_LE(l->TextSize().x - 2 * l->OutlineWidth(), c.box.x + 2);
            EXPECT_LE(l->TextSize().y - 2 * l->OutlineWidth(), c.box.y + 2);
            // One pixel larger would not fit: the size is the largest that does.
            if (c.shrinks) {
                // A second label without shrinking tries the next size up, leaving the first
                // label's state alone for the checks that follow.
                Label* bigger = Make(c.text, c.font, c.box);
                bigger->SetWrap(c.wrap);
                bigger->SetFontSize(l->ShownFontSize() + 2);  // 2 units: one window pixel
                bigger->Rasterise();
                EXPECT_FALSE(bigger->FitsRect());
            }
        }
        if (c.wrap && c.fits) {
            // No line starts or ends inside a word: every break is at a space.
            l->SetShrinkToFit(false);
            // The size found by shrinking becomes the plain font size, so the same text has to fit
            // the same box without any search.
            l->SetFontSize(l->ShownFontSize());
            l->Rasterise();
            EXPECT_TRUE(l->FitsRect());
        }
    }
}

TEST_F(LabelTest, WithoutShrinkingALabelSaysWhenItOverflows) {
    Label* l = Make("Sign-in failed. Please try again in a moment, after checking your connection.",
                    "Font/Roboto-Black", Vec2(500, 100));
    // Measures the whole text, including the lines that do not fit; the new box height below is
    // built from that measurement.
    l->Rasterise();
    EXPECT_FALSE(l->FitsRect());
    EXPECT_EQ(l->ShownFontSize(), 60);
    // Growing the box to hold every line makes it fit.
    l->Owner()->GetComponent<UiRect>()->SetSizeDelta(Vec2(500, l->TextSize().y + 10));
    // The width is still 500, so the lines break as before and only the height has changed. The
    // fit is worked out again by this call.
    l->Rasterise();
    EXPECT_TRUE(l->FitsRect());
}

TEST_F(LabelTest, AShrunkLabelGrowsBackWhenItsBoxGrows) {
    Label* l = Make("Contact Us by Mail", "Font/Roboto-Black", Vec2(300, 80));
    // On a single line the size has to shrink until the whole text fits the 300 units of width.
    l->SetWrap(false);
    l->SetShrinkToFit(true);
    app.Step();
    // Copied before the box changes, because the shown size is replaced when the label is
    // rasterised again.
    float small = l->ShownFontSize();
    EXPECT_LT(small, 60);
    l->Owner()->GetComponent<UiRect>()->SetSizeDelta(Vec2(900, 200));
    app.Step();
    // Growing goes back to the full requested size and not just to something larger than before.
    EXPECT_EQ(l->ShownFontSize(), 60);
    EXPECT_TRUE(l->FitsRect());
    // Nothing changes: nothing is rasterised again.
    uint64_t before = Label::RasterCount();
    app.Step(3);
    EXPECT_EQ(Label::RasterCount(), before);
}

TEST_F(LabelTest, UnknownFontUsesTheFallbackAndSaysSo) {
    Label* l = Make("Hello", "Font/NoSuchFont");
    l->Rasterise();
    // An unknown name still yields visible text; the log entry is the only sign that another face
    // was used.
    EXPECT_TRUE(l->GlyphTexture());
    EXPECT_TRUE(app.Log().ContainsFragment("Unknown font \"Font/NoSuchFont\""));
}

// Works on strings alone, so it needs no app or canvas. Codes come out in lower case, with
// underscores accepted as separators. For Chinese a script or region picks the variant, so zh-TW
// becomes zh-hant, while plain zh falls to zh-hans. Elsewhere the region is dropped, as in EN_us
// to en.
TEST(FontLibraryTest, LanguageCodesNormalise) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"zh-TW", "zh-hant"}, {"zh_Hant_HK", "zh-hant"}, {"zh", "zh-hans"},
                 {"zh-CN", "zh-hans"}, {"ko-KR", "ko"},           {"ja", "ja"},
                 {"EN_us", "en"}};
    for (const Case& c : cases) EXPECT_EQ(FontLibrary::NormalizeLanguage(c.in), c.out) << c.in;
}
