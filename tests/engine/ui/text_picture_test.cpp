// Text pictures: a word drawn once into a texture in its fill colour over a dark outline, in the face
// its language needs, and textures made by code under an asset path.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextPicture.h"

using namespace engine;

namespace {

// Draws words and loads made-to-order textures, then judges them by their pixels and by which
// pointers come back. Count sorts the solid pixels of a finished picture into fill and outline,
// and the drawing tests compare those totals with rough minimums, so a change of font or edge
// smoothing does not fail them. The registration test counts how often a texture's maker runs.
struct Counts {
    int fill = 0;     // opaque pixels of the fill colour
    int outline = 0;  // opaque dark pixels
};

Counts Count(const Texture& t) {
    Counts c;
    const auto& p = t.Pixels();
    for (size_t i = 0; i + 3 < p.size(); i += 4) {
        // Soft edge pixels mix fill, outline and background, so only nearly opaque ones are
        // counted. The tests' fill of (1, 0.9, 0.2) comes to about (255, 230, 51) in bytes, which
        // passes the fill limits below. The black outline passes only the dark ones.
        if (p[i + 3] < 250) continue;
        if (p[i] > 240 && p[i + 1] > 200 && p[i + 2] < 100) ++c.fill;
        if (p[i] < 40 && p[i + 1] < 40 && p[i + 2] < 40) ++c.outline;
    }
    return c;
}

class TextPictureTest : public test::UiTest {};

TEST_F(TextPictureTest, EveryScriptIsDrawnInItsFillOverTheOutline) {
    struct Case {
        const char* text;
        const char* font;
        const char* language;
    };
    for (const Case& c :
         {Case{"PERFECT!", "Font/Roboto-Black", "en"}, Case{"완벽해요!", "Font/BMDOHYEON_ttf", "ko"},
          Case{"パーフェクト!", "Font/NotoSansJP-Black", "ja"}, Case{"完美!", "Arial.ttf", "zh-Hans"}}) {
        TextPictureStyle style;
        style.font = c.font;
        style.language = c.language;
        style.fill = {1, 0.9f, 0.2f, 1};
        style.outline = {0, 0, 0, 1};
        style.pixelSize = 64;
        const std::shared_ptr<Texture> t = DrawTextPicture(c.text, style);
        ASSERT_TRUE(t) << c.text;
        EXPECT_GT(t->Width(), t->Height()) << c.text << ": one line, wider than tall";
        EXPECT_GE(t->Height(), 64) << c.text;
        const Counts n = Count(*t);
        EXPECT_GT(n.fill, 500) << c.text;
        EXPECT_GT(n.outline, 300) << c.text;
    }
}

TEST_F(TextPictureTest, WithoutAnOutlineOnlyTheFillIsDrawn) {
    TextPictureStyle style;
    style.fill = {1, 0.9f, 0.2f, 1};
    style.outlinePixels = 0;
    const std::shared_ptr<Texture> t = DrawTextPicture("GREAT!", style);
    ASSERT_TRUE(t);
    EXPECT_GT(Count(*t).fill, 500);
    EXPECT_EQ(Count(*t).outline, 0);
}

TEST_F(TextPictureTest, RegisteredPathsAreBuiltOnceWhileHeldAndUnknownOnesAreMissing) {
    int built = 0;
    Texture::Register("Textures/Test_Built", [&built] {
        ++built;
        return Texture::Solid(10, 20, 30);
    });
    std::shared_ptr<Texture> a = Texture::Load("Textures/Test_Built");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Name(), "Textures/Test_Built");
    EXPECT_EQ(Texture::Load("Textures/Test_Built"), a);
    EXPECT_EQ(built, 1);
    // This was the last shared pointer to the texture, so it is freed here. Its maker stays
    // registered, and the next Load runs it again, taking the count from 1 to 2.
    a.reset();
    EXPECT_TRUE(Texture::Load("Textures/Test_Built"));
    EXPECT_EQ(built, 2) << "made again once nobody holds it";
    EXPECT_FALSE(Texture::Load("Textures/Test_Nowhere"));
    EXPECT_TRUE(app.Log().Contains("Missing texture \"Textures/Test_Nowhere\""));
}

}  // namespace
