// Square crops, snapshots with the null renderer, PNG and texture loading, headless.

#include "engine/render/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "RenderScene.h"
#include "engine/assets/Assets.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// The side of the square is the shorter edge and the offset is half of what the longer edge has
// left: for 1080x1920, (1920 - 1080) / 2 = 420.
TEST(CenteredSquare, IsTheMiddleSquareOfEitherOrientation) {
    struct Case {
        int w, h;
        PixelRect square;
    } cases[] = {
        {1080, 1920, {0, 420, 1080, 1080}},
        {1920, 1080, {420, 0, 1080, 1080}},
        {540, 960, {0, 210, 540, 540}},
        {500, 500, {0, 0, 500, 500}},
        {3, 6, {0, 1, 3, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(CenteredSquare(c.w, c.h), c.square) << c.w << "x" << c.h;
}

TEST(ClipRect, KeepsOnlyThePartInsideThePicture) {
    // Across, -10..20 loses its negative part and becomes 0..20. Down, 5..35 ends at the picture's
    // edge, 20, which leaves a height of 15.
    EXPECT_EQ(ClipRect({-10, 5, 30, 30}, 20, 20), (PixelRect{0, 5, 20, 15}));
    // A rectangle wholly outside ends as an empty one at the picture's corner, with sizes of 0
    // rather than negative ones.
    EXPECT_EQ(ClipRect({30, 30, 5, 5}, 20, 20), (PixelRect{20, 20, 0, 0}));
}

class HeadlessSnapshot : public test::RenderScene {};

TEST_F(HeadlessSnapshot, TheNullRendererFillsTheSquareWithTheClearColour) {
    NullRenderer null(1080, 1920);
    Camera* c = AddCamera(Vec3(0, 10, -10), Vec3(0), Vec4(1, 0.5f, 0, 1));
    auto shot = TakeSquareSnapshot(*c);
    // The shorter edge of the 1080x1920 screen gives both sides.
    ASSERT_EQ(shot->Width(), 1080);
    ASSERT_EQ(shot->Height(), 1080);
    const auto& px = shot->Pixels();
    EXPECT_EQ(px[0], 255);
    // 0.5 * 255 = 127.5 is rounded up; cutting the fraction off would give 127.
    EXPECT_EQ(px[1], 128);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(c->TargetTexture(), nullptr);  // pointed back at the screen
}

TEST(Png, EncodesOpaqueRgbAndDecodesBack) {
    // Each pixel has an alpha of its own, so a lost or moved alpha shows in the comparisons below.
    Texture t(3, 2, {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30,  //
                     1,   2, 3, 40, 4, 5,   6, 50, 7, 8, 9,   60});
    std::vector<uint8_t> png = EncodePng(t);
    // A PNG file opens with an eight-byte signature whose second byte is 'P'; the size is asserted
    // first so that the index is valid.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    auto back = DecodeImage(png);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width(), 3);
    ASSERT_EQ(back->Height(), 2);
    std::vector<uint8_t> expected = t.Pixels();
    for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;  // alpha dropped
    EXPECT_EQ(back->Pixels(), expected);
    // With true as the second argument alpha is kept, so the pixels return unchanged.
    EXPECT_EQ(DecodeImage(EncodePng(t, true))->Pixels(), t.Pixels());
    // Bytes that are no image give null, not an exception.
    EXPECT_EQ(DecodeImage({1, 2, 3}), nullptr);
}

TEST(TextureLoad, ReadsPngFromTheAssetRootsAndSharesIt) {
    std::string root = test::MakeTempFolder("brisvane-textures");
    std::filesystem::create_directories(root + "/Textures");
    Texture t(2, 1, {10, 20, 30, 255, 40, 50, 60, 255});
    // The file has the .png extension, while Load is asked for the path below the root without it.
    ASSERT_TRUE(WriteFileBytes(root + "/Textures/Dot.png", EncodePng(t)));
    Assets::AddRoot(root);
    LogCapture log;
    auto loaded = Texture::Load("Textures/Dot");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Pixels(), t.Pixels());
    EXPECT_EQ(loaded->Name(), "Textures/Dot");
    // Equal pointers: the second load returns the very texture that is still held here.
    EXPECT_EQ(Texture::Load("Textures/Dot"), loaded);
    EXPECT_EQ(Texture::Load("Textures/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Missing texture \"Textures/Missing\""));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine
