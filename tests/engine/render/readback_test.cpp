// Camera read-backs taken off the frame (the null renderer and the GL renderer under a private X server),
// and the PNG worker that writes them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GlTestWindow.h"
#include "RenderScene.h"
#include "engine/render/CameraReadback.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Snapshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiModule.h"

namespace engine {
namespace {

using test::ColorDistance;

// Requests pictures from cameras, steps the app until each request is done, and checks the state,
// rectangle and pixels that come back; then does the same for the worker that writes pictures as
// PNG files. A request made under an active renderer waits as Queued and ends as Ready or Failed
// while FramesUntilDone steps the app. PixelOf indexes the request's pixels by its own rectangle,
// bottom row first, so it needs a Ready one. Renderers take part as app modules and are removed
// again at the end of a test or case. The writer tests wait for the worker to go idle before they
// look at a job or its file.
Vec4 PixelOf(const CameraReadback& r, int x, int yFromBottom) {
    const size_t i = (static_cast<size_t>(yFromBottom) * r.rect.width + x) * 4;
    return Vec4(r.pixels[i], r.pixels[i + 1], r.pixels[i + 2], r.pixels[i + 3]) / 255.0f;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, which then fails the caller's comparison or decode.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Readback : public test::RenderScene {
protected:
    // Frames until the request is done, at most a few.
    int FramesUntilDone(const CameraReadback& r) {
        // The limit turns a request that never finishes into -1 instead of a hang. A result of 1
        // means the very next frame was enough.
        for (int i = 1; i <= 6; ++i) {
            _app.Step(1);
            if (r.Done()) return i;
        }
        return -1;
    }
};

TEST_F(Readback, TheNullRendererGivesTheCentredSquareInTheClearColourAtTheNextRender) {
    struct Case {
        int w, h;
        bool square;
        PixelRect rect;
    } cases[] = {
        {540, 960, true, {0, 210, 540, 540}},
        {1080, 1920, true, {0, 420, 1080, 1080}},
        {960, 540, true, {210, 0, 540, 540}},
        {540, 960, false, {0, 0, 540, 960}},
    };
    // The square's side is the shorter window side and the rest is split evenly: 540 x 960 leaves
    // 420 rows, so y starts at 210, and 960 x 540 puts the same 210 into x.
    for (const Case& c : cases) {
        NullRenderer null(c.w, c.h);
        _app.GetApp().AddModule(&null);
        Camera* camera = AddCamera(Vec3(0, 10, -10), Vec3(0), Vec4(1, 0.5f, 0, 1));
        auto r = RequestReadback(*camera, c.square);
        // Nothing is read at the time of the call; the picture comes with the next render, hence
        // exactly one frame below.
        EXPECT_EQ(r->state, CameraReadback::State::Queued);
        EXPECT_EQ(FramesUntilDone(*r), 1) << c.w << "x" << c.h;
        ASSERT_EQ(r->state, CameraReadback::State::Ready);
        EXPECT_EQ(r->rect, c.rect) << c.w << "x" << c.h;
        ASSERT_EQ(r->pixels.size(), static_cast<size_t>(c.rect.width) * c.rect.height * 4);
        // The last pixel of the last row, so the colour must fill the buffer to its end. The
        // tolerance is there because 0.5 has no exact 8-bit value.
        EXPECT_LT(ColorDistance(PixelOf(*r, c.rect.width - 1, c.rect.height - 1), Vec4(1, 0.5f, 0, 1)),
                  0.01f);
        // The app was given the address of a local, so it has to let go before the loop body ends.
        // The extra step then clears the destroyed camera away before the next size.
        _app.GetApp().RemoveModule(&null);
        Destroy(camera->Owner());
        _app.Step(1);
    }
}

TEST_F(Readback, FailsWithoutARendererOrWhenTheCameraGoesFirst) {
    Camera* camera = AddCamera(Vec3(0, 10, -10), Vec3(0));
    // (A program that ran the GL cases before keeps their window alive.)
    if (!Renderer::Active()) {
        // Without a renderer the request has failed by the time the call returns, with no frame
        // stepped.
        EXPECT_EQ(RequestReadback(*camera)->state, CameraReadback::State::Failed) << "no renderer";
    }
    NullRenderer null;
    _app.GetApp().AddModule(&null);
    auto off = RequestReadback(*camera);
    // Switched off after the request but before the frame that would draw it: the request must
    // still end, as Failed and without pixels, or a caller polling Done() would wait forever.
    camera->SetEnabled(false);
    EXPECT_GT(FramesUntilDone(*off), 0);
    EXPECT_EQ(off->state, CameraReadback::State::Failed);
    EXPECT_TRUE(off->pixels.empty());
    _app.GetApp().RemoveModule(&null);
}

TEST_F(Readback, TheGlRendererReadsTheCameraUnderTheUiWithoutWaitingForIt) {
    GL_WINDOW_OR_SKIP(gl);
    UiModule ui;
    _app.GetApp().AddModule(&ui);
    _app.GetApp().AddModule(gl);
    const int w = Screen::Width(), h = Screen::Height();
    Camera* camera = AddCamera(Vec3(0), Vec3(0, 0, 1), Vec4(0, 0, 0, 1));
    // Bands across the window: red below the square, green over it, blue above.
    const PixelRect square = CenteredSquare(w, h);
    // Turns window rows into world heights at depth 10 and stretches an unlit quad between them,
    // 100 pixels wider than the window on both sides so that no edge shows.
    auto band = [&](float fromRow, float toRow, const Vec4& color) {
        Vec3 lo = camera->ScreenToWorldPoint(Vec3(-100, fromRow, 10));
        Vec3 hi = camera->ScreenToWorldPoint(Vec3(w + 100.0f, toRow, 10));
        AddUnlit(MeshKind::Quad, (lo + hi) * 0.5f, Vec3(hi.x - lo.x, hi.y - lo.y, 1), color);
    };
    band(-10, static_cast<float>(square.y), Vec4(1, 0, 0, 1));
    band(static_cast<float>(square.y), static_cast<float>(square.y + square.height), Vec4(0, 1, 0, 1));
    band(static_cast<float>(square.y + square.height), h + 10.0f, Vec4(0, 0, 1, 1));
    // An opaque screen over all of it: the window shows only that, but the camera's own picture is read.
    Canvas* canvas = UiBuilder::CreateCanvas(_app.ActiveScene(), "Cover");
    UiBuilder::CreateImage(canvas->Owner(), "Backdrop", Vec4(1, 0, 1, 1), Vec2(0), Vec2(3000));
    _app.Step(2);

    auto r = RequestReadback(*camera);
    const int frames = FramesUntilDone(*r);
    ASSERT_GT(frames, 0) << "done within a few frames";
    ASSERT_EQ(r->state, CameraReadback::State::Ready);
    EXPECT_EQ(r->rect, square);
    struct Spot {
        int x, y;
    } spots[] = {
        {0, 0}, {square.width / 2, 1}, {square.width - 1, square.height / 2}, {3, square.height - 1}};
    // The spots include the square's lowest and highest rows. In a window taller than it is wide,
    // a rectangle off by a row would pick up red or blue there.
    for (const Spot& s : spots)
        EXPECT_LT(ColorDistance(PixelOf(*r, s.x, s.y), Vec4(0, 1, 0, 1)), 0.02f) << s.x << "," << s.y;
    // Magenta in the window shows that the cover really was on top, so the green read above came
    // from the camera's picture alone.
    auto window = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(test::PixelAt(*window, w / 2, h / 2), Vec4(1, 0, 1, 1)), 0.02f)
        << "the UI on top";

    // Several at once, each done; a camera switched off before its draw fails its request.
    auto a = RequestReadback(*camera), b = RequestReadback(*camera, false);
    // Only b is waited for, yet a, requested just before it, must be ready by then as well.
    EXPECT_GT(FramesUntilDone(*b), 0);
    EXPECT_EQ(a->state, CameraReadback::State::Ready);
    EXPECT_EQ(b->rect, (PixelRect{0, 0, w, h}));
    auto off = RequestReadback(*camera);
    camera->SetEnabled(false);
    EXPECT_GT(FramesUntilDone(*off), 0);
    EXPECT_EQ(off->state, CameraReadback::State::Failed);
    _app.GetApp().RemoveModule(gl);
    _app.GetApp().RemoveModule(&ui);
}

class PngWriterTest : public ::testing::Test {
protected:
    // Each test gets its own folder and removes it with everything inside, so a leftover shot.png
    // cannot reach the next one.
    void SetUp() override { folder = test::MakeTempFolder("brisvane-png-writer"); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

TEST_F(PngWriterTest, WritesAnOpaqueUprightPictureAndHandsItBack) {
    // 2 x 2, bottom row first: red, green / blue, white (half transparent).
    const std::vector<uint8_t> rows = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The same pixels with the two rows swapped and the last alpha raised from 128 to 255, since
    // the written picture is opaque.
    const std::vector<uint8_t> upright = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    // Both rounds write to one path, so the second also has to replace an existing picture.
    for (bool bottomUp : {true, false}) {
        const std::string path = folder + "/shot.png";
        auto job = PngWriter::Write(2, 2, rows, bottomUp, path);
        PngWriter::WaitIdle();
        ASSERT_TRUE(job->Done());
        EXPECT_TRUE(job->written) << job->error;
        auto back = DecodeImage(ReadFile(path));
        ASSERT_TRUE(back);
        std::vector<uint8_t> want = upright;
        // Rows given top down keep their order; only the alpha of 128 changes.
        if (!bottomUp) want = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        EXPECT_EQ(back->Pixels(), want) << (bottomUp ? "bottom up" : "top down");
        EXPECT_EQ(job->picture, want);
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
}

TEST_F(PngWriterTest, AFailedWriteKeepsTheOldPictureAndSaysWhy) {
    const std::string path = folder + "/shot.png";
    // Three bytes that are no PNG will do, as the end of the test compares raw bytes only.
    ASSERT_TRUE(WriteFileBytes(path, {1, 2, 3}));
    struct Case {
        int w, h;
        size_t bytes;
        std::string path;
        const char* why;
    };
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, so 15 is one short. A width of 0 is refused even
    // though its 0 bytes would fit. The third has the right size but no folder to go to.
    std::vector<Case> cases = {
        {2, 2, 15, path, "do not match"},
        {0, 2, 0, path, "do not match"},
        {2, 2, 16, folder + "/missing/shot.png", "cannot write"},
    };
    // A full disk: the file written beside the picture leads to a device that takes nothing.
    std::error_code ec;
    std::filesystem::create_symlink("/dev/full", path + ".part", ec);
    // Where the link cannot be made, the error code keeps the call from throwing and this case is
    // left out.
    if (!ec) cases.push_back({2, 2, 16, path, "No space left"});
    for (const Case& c : cases) {
        auto job = PngWriter::Write(c.w, c.h, std::vector<uint8_t>(c.bytes, 7), true, c.path);
        PngWriter::WaitIdle();
        ASSERT_TRUE(job->Done());
        EXPECT_FALSE(job->written);
        EXPECT_NE(job->error.find(c.why), std::string::npos) << job->error;
    }
    EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{1, 2, 3}));
    // symlink_status asks about the link itself rather than its target, so a link left behind
    // would be noticed even if it led nowhere.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".part"))) << "cleared away";
}

}  // namespace
}  // namespace engine
