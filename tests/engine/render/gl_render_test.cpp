// Pixels drawn by the GL renderer under a private X server.

#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "RenderScene.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/Snapshot.h"

namespace engine {
namespace {

using test::ColorDistance;
using test::PixelAt;

class GlRender : public test::RenderScene {
protected:
    Vec4 PixelOf(const Texture& picture, const Vec3& world) {
        Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        return PixelAt(picture, static_cast<int>(s.x), static_cast<int>(s.y));
    }
    Light* AddLight(const Vec3& eulerDegrees, const Vec4& color = Vec4(1), float intensity = 1) {
        SceneObject* o = _app.ActiveScene().CreateObject("Sun");
        o->GetTransform().SetEulerAngles(eulerDegrees);
        auto* l = o->AddComponent<Light>();
        l->SetColor(color);
        l->SetIntensity(intensity);
        return l;
    }
};

TEST_F(GlRender, KnownBoxesShowTheirColoursAtTheirPixels) {
    GL_WINDOW_OR_SKIP(gl);
    const Vec4 clear(0.2f, 0.3f, 0.4f, 1);
    AddCamera(Vec3(0, 0, -10), Vec3(0), clear);
    AddUnlit(MeshKind::Box, Vec3(-2, 0, 0), Vec3(1), Vec4(1, 0, 0, 1));
    AddUnlit(MeshKind::Box, Vec3(2, 0, 0), Vec3(1), Vec4(0, 1, 0, 1));
    AddUnlit(MeshKind::Sphere, Vec3(0, 2.5f, 0), Vec3(1), Vec4(0, 0, 1, 1));
    // A white box in front of a larger yellow one: the nearer wins in the middle.
    AddUnlit(MeshKind::Box, Vec3(0, -2.5f, 0), Vec3(2), Vec4(1, 1, 0, 1));
    AddUnlit(MeshKind::Box, Vec3(0, -2.5f, -3), Vec3(0.5f), Vec4(1, 1, 1, 1));
    // Hidden and disabled renderers draw nothing.
    AddUnlit(MeshKind::Box, Vec3(0, 0, 0), Vec3(1), Vec4(1, 0, 1, 1))->SetVisible(false);
    AddUnlit(MeshKind::Box, Vec3(0, 0, -1), Vec3(0.5f), Vec4(1, 0, 1, 1))->SetEnabled(false);

    auto picture = gl->CaptureScreen();
    ASSERT_EQ(picture->Width(), Screen::Width());
    struct Case {
        Vec3 world;
        Vec4 color;
    } cases[] = {
        {{-2, 0, 0}, {1, 0, 0, 1}},
        {{2, 0, 0}, {0, 1, 0, 1}},
        {{0, 2.5f, 0}, {0, 0, 1, 1}},
        {{0, -2.5f, -3}, {1, 1, 1, 1}},
        {{0.8f, -2.5f, -1}, {1, 1, 0, 1}},
        {{0, 0, 0}, clear},
        {{0, 5, 0}, clear},
    };
    for (const Case& c : cases)
        EXPECT_LT(ColorDistance(PixelOf(*picture, c.world), c.color), 0.02f)
            << "at " << c.world.x << "," << c.world.y << "," << c.world.z;
    // +X is to the right on screen: the red box is left of the green one.
    EXPECT_LT(Camera::Main()->WorldToScreenPoint(Vec3(-2, 0, 0)).x, Screen::Width() / 2.0f);
}

TEST_F(GlRender, LitShadersFollowTheLightAndTheirColours) {
    GL_WINDOW_OR_SKIP(gl);
    DarkRoom();
    AddCamera(Vec3(0, 0, -10), Vec3(0));
    Light* sun = AddLight(Vec3(0, 0, 0));  // travels along +Z, straight onto the faces the camera sees
    const Vec4 grey(123 / 255.0f, 123 / 255.0f, 123 / 255.0f, 1);
    auto gray = Material::Create("Custom/GrayScale", grey);
    gray->SetFloat("_Glossiness", 0);
    auto standard = Material::Create("Standard", Vec4(0.2f, 0.6f, 0.4f, 1));
    standard->SetFloat("_Glossiness", 0);
    AddMesh(MeshKind::Box, Vec3(-2, 1, 0), Vec3(1),
            Material::Create("Legacy Shaders/Diffuse", Vec4(0.5f, 0.25f, 1, 1)));
    AddMesh(MeshKind::Box, Vec3(2, 1, 0), Vec3(1), gray)->SetBaseColor(Vec4(1, 0, 0, 1));
    AddMesh(MeshKind::Box, Vec3(-2, -1, 0), Vec3(1), standard);
    // One shared white diffuse material, coloured per part.
    auto shared = Material::Create("Legacy Shaders/Diffuse");
    AddMesh(MeshKind::Box, Vec3(2, -1, 0), Vec3(1), shared)->SetBaseColor(Vec4(1, 0.5f, 0.5f, 1));

    auto front = gl->CaptureScreen();
    const float redLuma = 0.299f * grey.r;
    EXPECT_LT(ColorDistance(PixelOf(*front, Vec3(-2, 1, -0.5f)), Vec4(0.5f, 0.25f, 1, 1)), 0.02f);
    EXPECT_LT(ColorDistance(PixelOf(*front, Vec3(2, 1, -0.5f)), Vec4(redLuma, redLuma, redLuma, 1)), 0.02f);
    EXPECT_LT(ColorDistance(PixelOf(*front, Vec3(-2, -1, -0.5f)), Vec4(0.2f, 0.6f, 0.4f, 1)), 0.02f);
    EXPECT_LT(ColorDistance(PixelOf(*front, Vec3(2, -1, -0.5f)), Vec4(1, 0.5f, 0.5f, 1)), 0.02f);

    // Light from behind leaves the faces dark; ambient alone lights them by their colour.
    sun->GetTransform().SetEulerAngles(Vec3(0, 180, 0));
    RenderSettings::SetAmbientLight(Vec4(0.5f, 0.5f, 0.5f, 1));
    auto back = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(PixelOf(*back, Vec3(-2, 1, -0.5f)), Vec4(0.25f, 0.125f, 0.5f, 1)), 0.02f);
}

TEST_F(GlRender, ProjectionsAgreeWithTheNullRenderer) {
    GL_WINDOW_OR_SKIP(gl);
    Camera* camera = AddCamera(Vec3(0, 10, -10), Vec3(0));
    camera->SetFieldOfView(50);
    const Vec3 points[] = {{0, 0, 0}, {3, 0, 2}, {-4, 1, 6}, {2, -1, -4}, {-1, 2, 5}};
    // Headless runs pretend the window's default size.
    std::vector<Vec3> headless;
    {
        NullRenderer null;
        for (const Vec3& p : points) headless.push_back(camera->WorldToScreenPoint(p));
    }
    const Vec4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    for (size_t i = 0; i < std::size(points); ++i) AddUnlit(MeshKind::Box, points[i], Vec3(0.3f), colours[i]);
    auto picture = gl->CaptureScreen();
    ASSERT_EQ(Screen::Width(), Screen::kDefaultWidth);
    ASSERT_EQ(Screen::Height(), Screen::kDefaultHeight);
    for (size_t i = 0; i < std::size(points); ++i) {
        Vec3 s = camera->WorldToScreenPoint(points[i]);
        EXPECT_EQ(s, headless[i]);
        EXPECT_LT(ColorDistance(PixelAt(*picture, int(s.x), int(s.y)), colours[i]), 0.02f) << "point " << i;
        // The ray through that pixel passes through the point.
        Ray ray = camera->ScreenPointToRay(s);
        Vec3 toPoint = points[i] - ray.origin;
        EXPECT_LT(glm::length(glm::cross(ray.direction, toPoint)), 1e-3f * glm::length(toPoint));
    }
}

TEST_F(GlRender, SquareCropOfAPortraitTargetStarts420PixelsUp) {
    GL_WINDOW_OR_SKIP(gl);
    auto target = std::make_shared<RenderTarget>(1080, 1920, 24);
    Camera* camera = AddCamera(Vec3(0), Vec3(0, 0, 1), Vec4(0, 0, 0, 1), false);
    camera->SetTargetTexture(target);
    // Bands across the picture: red below row 420, green up to row 1500, blue above.
    auto band = [&](float fromRow, float toRow, const Vec4& color) {
        Vec3 lo = camera->ScreenToWorldPoint(Vec3(-100, fromRow, 10));
        Vec3 hi = camera->ScreenToWorldPoint(Vec3(1180, toRow, 10));
        AddUnlit(MeshKind::Quad, (lo + hi) * 0.5f, Vec3(hi.x - lo.x, hi.y - lo.y, 1), color);
    };
    band(0, 420, Vec4(1, 0, 0, 1));
    band(420, 1500, Vec4(0, 1, 0, 1));
    band(1500, 1920, Vec4(0, 0, 1, 1));
    camera->Render();

    PixelRect square = CenteredSquare(target->Width(), target->Height());
    EXPECT_EQ(square, (PixelRect{0, 420, 1080, 1080}));
    auto crop = target->ReadPixels(square);
    ASSERT_EQ(crop->Width(), 1080);
    ASSERT_EQ(crop->Height(), 1080);
    for (int y : {0, 1, 540, 1078, 1079})
        for (int x : {0, 540, 1079})
            EXPECT_LT(ColorDistance(PixelAt(*crop, x, y), Vec4(0, 1, 0, 1)), 0.02f) << x << "," << y;
    auto whole = target->ReadPixels();
    EXPECT_LT(ColorDistance(PixelAt(*whole, 540, 418), Vec4(1, 0, 0, 1)), 0.02f);
    EXPECT_LT(ColorDistance(PixelAt(*whole, 540, 1501), Vec4(0, 0, 1, 1)), 0.02f);
}

TEST_F(GlRender, PostEffectsOfTheMainCameraSwitchOnAndOff) {
    GL_WINDOW_OR_SKIP(gl);
    Camera* camera = AddCamera(Vec3(0, 0, -10), Vec3(0));
    // White right half, black left half: the edge runs down the middle of the screen.
    Vec3 mid = camera->ScreenToWorldPoint(Vec3(Screen::Width() / 2.0f, Screen::Height() / 2.0f, 10));
    AddUnlit(MeshKind::Quad, mid + Vec3(50, 0, 0), Vec3(100, 100, 1), Vec4(1, 1, 1, 1));
    AddUnlit(MeshKind::Quad, mid + Vec3(0, 3, -0.01f), Vec3(1, 1, 1), Vec4(1, 0, 0, 1));
    auto* blur = camera->Owner()->AddComponent<BlurEffect>();
    auto* grade = camera->Owner()->AddComponent<ColorGrading>();
    grade->SetSaturation(0);
    grade->SetContrast(1);
    grade->SetBrightness(1);
    grade->SetTint(Vec4(1));
    const int cx = Screen::Width() / 2, cy = Screen::Height() / 2;
    const Vec3 redSpot = camera->WorldToScreenPoint(mid + Vec3(0, 3, -0.01f));

    blur->SetEnabled(false);
    grade->SetEnabled(false);
    auto sharp = gl->CaptureScreen();
    EXPECT_LT(PixelAt(*sharp, cx - 4, cy).r, 0.02f);
    EXPECT_GT(PixelAt(*sharp, cx + 4, cy).r, 0.98f);

    blur->SetEnabled(true);
    auto blurred = gl->CaptureScreen();
    EXPECT_GT(PixelAt(*blurred, cx - 4, cy).r, 0.1f);
    EXPECT_LT(PixelAt(*blurred, cx + 4, cy).r, 0.9f);
    EXPECT_GT(PixelAt(*blurred, cx + 60, cy).r, 0.98f);  // far from the edge nothing changes

    blur->SetEnabled(false);
    grade->SetEnabled(true);
    auto graded = gl->CaptureScreen();
    Vec4 g = PixelAt(*graded, int(redSpot.x), int(redSpot.y));
    EXPECT_NEAR(g.r, 0.299f, 0.02f);
    EXPECT_NEAR(g.g, 0.299f, 0.02f);
    EXPECT_NEAR(g.b, 0.299f, 0.02f);

    grade->SetEnabled(false);
    auto plain = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(PixelAt(*plain, int(redSpot.x), int(redSpot.y)), Vec4(1, 0, 0, 1)), 0.02f);

    // Effects on a camera that is not the main one are ignored.
    camera->Owner()->SetTag("Untagged");
    blur->SetEnabled(true);
    auto untagged = gl->CaptureScreen();
    EXPECT_LT(PixelAt(*untagged, cx - 4, cy).r, 0.02f);
}

TEST_F(GlRender, BlobShadowDarkensTheFloorBelowItsCaster) {
    GL_WINDOW_OR_SKIP(gl);
    DarkRoom();
    AddCamera(Vec3(0, 10, -10), Vec3(0));
    AddLight(Vec3(90, 0, 0));  // straight down
    AddMesh(MeshKind::Plane, Vec3(0), Vec3(2), Material::Create("Legacy Shaders/Diffuse", Vec4(1)));
    MeshRenderer* caster = AddUnlit(MeshKind::Box, Vec3(0, 2, 0), Vec3(1), Vec4(1, 0, 0, 1));
    caster->SetCastsBlobShadow(true);

    auto shadowed = gl->CaptureScreen();
    float under = PixelOf(*shadowed, Vec3(0, 0, -0.3f)).g;
    float away = PixelOf(*shadowed, Vec3(3, 0, -0.3f)).g;
    EXPECT_GT(away, 0.98f);
    EXPECT_LT(under, away * 0.8f);
    caster->SetCastsBlobShadow(false);
    auto plain = gl->CaptureScreen();
    EXPECT_NEAR(PixelOf(*plain, Vec3(0, 0, -0.3f)).g, away, 0.02f);
}

TEST_F(GlRender, FogFadesFarSurfacesIntoTheFogColour) {
    GL_WINDOW_OR_SKIP(gl);
    RenderSettings::SetAmbientLight(Vec4(1));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Vec4(0.8f, 0.9f, 1.0f, 1));
    RenderSettings::SetFogDistances(20, 60);
    AddCamera(Vec3(0, 0, -10), Vec3(0, 0, 1));
    auto dark = Material::Create("Legacy Shaders/Diffuse", Vec4(0.2f, 0.1f, 0.0f, 1));
    AddMesh(MeshKind::Box, Vec3(-1, 0, 0), Vec3(1), dark);   // 9.5 away: clear
    AddMesh(MeshKind::Box, Vec3(5, 0, 90), Vec3(10), dark);  // beyond the end: all fog
    auto picture = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(PixelOf(*picture, Vec3(-1, 0, -0.5f)), Vec4(0.2f, 0.1f, 0, 1)), 0.02f);
    EXPECT_LT(ColorDistance(PixelOf(*picture, Vec3(5, 0, 85)), Vec4(0.8f, 0.9f, 1, 1)), 0.02f);
}

TEST_F(GlRender, TexturesShowUprightAndFollowTheirChanges) {
    GL_WINDOW_OR_SKIP(gl);
    AddCamera(Vec3(0, 0, -10), Vec3(0));
    // Top row red, green; bottom row blue, white.
    auto texture = std::make_shared<Texture>(2, 2,
                                             std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255,  //
                                                                  0, 0, 255, 255, 255, 255, 255, 255});
    auto material = Material::Create("Unlit/Texture");
    material->SetTexture("_MainTex", texture);
    AddMesh(MeshKind::Quad, Vec3(0), Vec3(4, 4, 1), material);
    auto picture = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(PixelOf(*picture, Vec3(-1, 1, 0)), Vec4(1, 0, 0, 1)), 0.02f);
    EXPECT_LT(ColorDistance(PixelOf(*picture, Vec3(1, 1, 0)), Vec4(0, 1, 0, 1)), 0.02f);
    EXPECT_LT(ColorDistance(PixelOf(*picture, Vec3(-1, -1, 0)), Vec4(0, 0, 1, 1)), 0.02f);
    EXPECT_LT(ColorDistance(PixelOf(*picture, Vec3(1, -1, 0)), Vec4(1, 1, 1, 1)), 0.02f);

    texture->SetPixels(1, 1, {255, 0, 255, 255});
    auto changed = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(PixelOf(*changed, Vec3(-1, 1, 0)), Vec4(1, 0, 1, 1)), 0.02f);
}

TEST_F(GlRender, UiQuadsDrawOverTheSceneWithCornersAndFills) {
    GL_WINDOW_OR_SKIP(gl);
    AddCamera(Vec3(0, 0, -10), Vec3(0));
    AddUnlit(MeshKind::Box, Vec3(0), Vec3(100, 100, 1), Vec4(0, 0, 1, 1));  // the scene fills the screen blue
    UiDrawList& ui = UiDrawList::Current();
    auto quad = [&](Vec2 min, Vec2 max) {
        UiQuad q;
        q.min = min;
        q.max = max;
        q.color = Vec4(1, 1, 0, 1);
        return q;
    };
    ui.Add(quad({100, 100}, {200, 200}));
    UiQuad rounded = quad({300, 100}, {400, 200});
    rounded.cornerRadius = 40;
    ui.Add(rounded);
    UiQuad half = quad({100, 300}, {200, 400});
    half.fill = FillMethod::Horizontal;
    half.fillAmount = 0.5f;
    ui.Add(half);
    UiQuad quarter = quad({300, 300}, {400, 400});
    quarter.fill = FillMethod::Radial360;
    quarter.fillAmount = 0.25f;
    quarter.fillOrigin = 0;  // from the bottom, clockwise: the bottom-left quarter
    ui.Add(quarter);
    auto strip = std::make_shared<Texture>(2, 1, std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255});
    UiQuad textured = quad({100, 500}, {200, 600});
    textured.color = Vec4(1);
    textured.texture = strip;
    textured.uvMin = Vec2(0.5f, 0);
    ui.Add(textured);
    UiQuad turned = quad({250, 545}, {450, 555});  // a flat bar turned upright
    turned.rotationDegrees = 90;
    ui.Add(turned);

    // Order between opaque and blended quads: one under an opaque quad is hidden, one over it blends.
    UiQuad under = quad({450, 100}, {530, 180});
    under.color = Vec4(0, 1, 0, 0.5f);
    ui.Add(under);
    UiQuad opaque = quad({460, 110}, {520, 170});
    opaque.color = Vec4(1, 0, 0, 1);
    ui.Add(opaque);
    UiQuad over = quad({490, 110}, {520, 170});
    over.color = Vec4(1, 1, 1, 0.5f);
    ui.Add(over);
    // A soft edge fades in over its width.
    UiQuad soft = quad({300, 700}, {400, 800});
    soft.softness = 20;
    ui.Add(soft);

    auto picture = gl->CaptureScreen();
    const Vec4 yellow(1, 1, 0, 1), blue(0, 0, 1, 1), green(0, 1, 0, 1);
    struct Case {
        int x, y;
        Vec4 color;
        const char* what;
    } cases[] = {
        {150, 150, yellow, "plain"},
        {302, 102, blue, "rounded corner"},
        {350, 150, yellow, "rounded centre"},
        {120, 350, yellow, "filled half"},
        {180, 350, blue, "empty half"},
        {330, 330, yellow, "radial start"},
        {370, 330, blue, "radial rest"},
        {370, 370, blue, "radial rest"},
        {150, 550, green, "uv window"},
        {350, 630, yellow, "turned bar"},
        {420, 550, blue, "turned bar end"},
        {475, 140, Vec4(1, 0, 0, 1), "opaque over a blended quad"},
        {505, 140, Vec4(1, 0.5f, 0.5f, 1), "blended over an opaque quad"},
        {455, 105, Vec4(0, 0.5f, 0.5f, 1), "blended quad beside"},
        {350, 750, yellow, "soft quad inside"},
    };
    for (const Case& c : cases)
        EXPECT_LT(ColorDistance(PixelAt(*picture, c.x, c.y), c.color), 0.02f) << c.what;
    Vec4 edge = PixelAt(*picture, 302, 750);
    EXPECT_GT(edge.b, 0.5f) << "a soft edge lets the scene through";
    EXPECT_GT(edge.r, 0.02f);

    // A second camera on the screen, drawing over the first, still stays under the UI.
    Camera* overlay = AddCamera(Vec3(0, 0, -10), Vec3(0), Vec4(0, 0, 0, 1), false);
    overlay->SetClearMode(CameraClear::DepthOnly);
    overlay->SetDepth(1);
    AddUnlit(MeshKind::Box, overlay->ScreenToWorldPoint(Vec3(150, 150, 5)), Vec3(1.5f), Vec4(1, 0, 1, 1));
    auto layered = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(PixelAt(*layered, 150, 240), Vec4(1, 0, 1, 1)), 0.02f);  // the box is there
    EXPECT_LT(ColorDistance(PixelAt(*layered, 150, 150), yellow), 0.02f);
}

// UI pictures share one texture where they fit: each still shows its own texels, follows its changes
// and its size, and those that do not fit (too large, or too many at once) show as well.
TEST_F(GlRender, UiPicturesShowTheirOwnTexelsWhereverTheyAreKept) {
    GL_WINDOW_OR_SKIP(gl);
    AddCamera(Vec3(0, 0, -10), Vec3(0));
    auto solid = [](int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = r;
            rgba[i + 1] = g;
            rgba[i + 2] = b;
            rgba[i + 3] = 255;
        }
        return std::make_shared<Texture>(w, h, std::move(rgba));
    };
    std::vector<std::shared_ptr<Texture>> pictures;
    std::vector<Vec4> colors;
    auto add = [&](int size, int i) {
        const uint8_t r = static_cast<uint8_t>(40 + i * 4), g = static_cast<uint8_t>(250 - i * 5);
        const uint8_t b = static_cast<uint8_t>((i * 37) % 256);
        pictures.push_back(solid(size, size, r, g, b));
        colors.push_back(Vec4(r, g, b, 255) / 255.0f);
    };
    auto check = [&](const char* when) {
        UiDrawList& ui = UiDrawList::Current();
        ui.Clear();
        for (size_t i = 0; i < pictures.size(); ++i) {
            UiQuad q;
            q.min = Vec2(20 + (i % 7) * 70, 20 + (i / 7) * 70);
            q.max = q.min + Vec2(50);
            q.texture = pictures[i];
            ui.Add(q);
        }
        auto picture = gl->CaptureScreen();
        for (size_t i = 0; i < pictures.size(); ++i) {
            const int x = static_cast<int>(45 + (i % 7) * 70), y = static_cast<int>(45 + (i / 7) * 70);
            EXPECT_LT(ColorDistance(PixelAt(*picture, x, y), colors[i]), 0.02f) << when << ", picture " << i;
        }
    };
    for (int i = 0; i < 10; ++i) add(64, i);
    check("first frame");
    check("again");

    // One changes its texels, two their size (one grows past its old room), one is replaced by a new one.
    pictures[3]->SetPixels(64, 64, solid(64, 64, 0, 0, 255)->Pixels());
    colors[3] = Vec4(0, 0, 1, 1);
    pictures[5]->SetPixels(20, 10, solid(20, 10, 255, 255, 255)->Pixels());
    colors[5] = Vec4(1);
    pictures[1]->SetPixels(150, 150, solid(150, 150, 0, 0, 0)->Pixels());
    colors[1] = Vec4(0, 0, 0, 1);
    pictures[7] = solid(16, 16, 255, 0, 0);
    colors[7] = Vec4(1, 0, 0, 1);
    check("after changes");

    // 48 pictures of 200 x 200 texels are more than one shared texture holds; one of 300 x 300 never goes.
    pictures.clear();
    colors.clear();
    for (int i = 0; i < 48; ++i) add(200, i);
    add(300, 48);
    check("too many");
    pictures[2]->SetPixels(200, 200, solid(200, 200, 0, 255, 0)->Pixels());
    colors[2] = Vec4(0, 1, 0, 1);
    pictures[40]->SetPixels(200, 200, solid(200, 200, 255, 255, 0)->Pixels());
    colors[40] = Vec4(1, 1, 0, 1);
    check("too many, after changes");
}

// A picture drawn over another on the same rectangle (a text's fill over its outline) looks as the two
// drawn in turn, and follows changes to either picture and either colour.
TEST_F(GlRender, APictureOverAnotherOnTheSameRectangleShowsBoth) {
    GL_WINDOW_OR_SKIP(gl);
    AddCamera(Vec3(0, 0, -10), Vec3(0), Vec4(0, 0, 1, 1));
    // Four texels a row: under only, over only, both, neither; the over picture's third texel half seen.
    auto picture = [](std::vector<uint8_t> alphas) {
        std::vector<uint8_t> rgba;
        for (uint8_t a : alphas) rgba.insert(rgba.end(), {255, 255, 255, a});
        return std::make_shared<Texture>(4, 1, std::move(rgba));
    };
    auto under = picture({255, 0, 255, 0});
    auto over = picture({0, 255, 128, 0});
    UiQuad q;
    q.min = Vec2(100, 100);
    q.max = Vec2(500, 200);
    q.texture = under;
    q.color = Vec4(1, 0, 0, 1);
    UiQuad r = q;
    r.texture = over;
    r.color = Vec4(0, 1, 0, 1);
    auto check = [&](const Vec4(&expected)[4], const char* when) {
        UiDrawList& ui = UiDrawList::Current();
        ui.Clear();
        ui.Add(q);
        ui.Add(r);
        auto shot = gl->CaptureScreen();
        for (int i = 0; i < 4; ++i)
            EXPECT_LT(ColorDistance(PixelAt(*shot, 150 + i * 100, 150), expected[i]), 0.02f)
                << when << ", texel " << i;
    };
    const Vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    check({red, green, Vec4(0.5f, 0.5f, 0, 1), blue}, "first");
    r.color = Vec4(1, 1, 0, 1);
    check({red, Vec4(1, 1, 0, 1), Vec4(1, 0.5f, 0, 1), blue}, "over in another colour");
    under->SetPixels(4, 1, picture({0, 0, 0, 255})->Pixels());
    check({blue, Vec4(1, 1, 0, 1), Vec4(0.5f, 0.5f, 0.5f, 1), red}, "under changed");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class GlUiCover : public test::RenderScene {};

TEST_F(GlUiCover, WhatOpaqueUiHidesStillReachesOtherCamerasAndShowsAtItsEdges) {
    GL_WINDOW_OR_SKIP(gl);
    Camera* camera = AddCamera(Vec3(0, 0, -10), Vec3(0));
    const Vec3 hidden = camera->ScreenToWorldPoint(Vec3(200, 200, 10));
    const Vec3 straddling = camera->ScreenToWorldPoint(Vec3(300, 200, 10));
    AddUnlit(MeshKind::Box, hidden, Vec3(0.5f), Vec4(1, 0, 0, 1));
    AddUnlit(MeshKind::Box, straddling, Vec3(1), Vec4(0, 1, 0, 1));
    UiQuad panel;
    panel.min = Vec2(100, 100);
    panel.max = Vec2(300, 300);
    panel.color = Vec4(1, 1, 0, 1);
    UiDrawList::Current().Add(panel);

    auto screen = gl->CaptureScreen();
    EXPECT_LT(test::ColorDistance(test::PixelAt(*screen, 200, 200), Vec4(1, 1, 0, 1)), 0.02f);
    EXPECT_LT(test::ColorDistance(test::PixelAt(*screen, 310, 200), Vec4(0, 1, 0, 1)), 0.02f);

    // A second camera drawing into a target in the same frame sees the hidden box.
    Camera* side = AddCamera(Vec3(0, 0, -10), Vec3(0), Vec4(0, 0, 0, 1), false);
    auto target = std::make_shared<RenderTarget>(540, 960);
    side->SetTargetTexture(target);
    gl->CaptureScreen();
    EXPECT_LT(test::ColorDistance(test::PixelAt(*target->ReadPixels(), 200, 200), Vec4(1, 0, 0, 1)), 0.02f);
}

// A panel covering most of the screen stands in for the clear under it: the depth there is left as it
// was, and the scene around it must still find the far depth each frame, wherever the scene was before.
TEST_F(GlUiCover, ALargePanelStandsInForTheClearUnderIt) {
    GL_WINDOW_OR_SKIP(gl);
    const Vec4 sky(0, 0, 0.5f, 1), yellow(1, 1, 0, 1), red(1, 0, 0, 1), green(0, 1, 0, 1), white(1);
    Camera* camera = AddCamera(Vec3(0, 0, -10), Vec3(0), sky);
    UiQuad panel;
    panel.min = Vec2(40, 200);
    panel.max = Vec2(500, 900);
    panel.color = yellow;
    panel.cornerRadius = 30;
    UiDrawList::Current().Add(panel);
    auto at = [&](float x, float y, float distance) {
        return camera->ScreenToWorldPoint(Vec3(x, y, distance));
    };
    auto pixel = [](const Texture& picture, int x, int y) { return PixelAt(picture, x, y); };

    // A near box below the panel writes its depth there; one across the panel's left edge shows beside it.
    MeshRenderer* near = AddUnlit(MeshKind::Box, at(270, 100, 5), Vec3(0.3f), red);
    AddUnlit(MeshKind::Box, at(40, 500, 10), Vec3(1), green);
    auto first = gl->CaptureScreen();
    struct Case {
        int x, y;
        Vec4 color;
        const char* what;
    } cases[] = {
        {270, 100, red, "near box below the panel"}, {270, 30, sky, "sky below the panel"},
        {270, 930, sky, "sky above the panel"},      {20, 500, green, "box beside the panel"},
        {60, 500, yellow, "panel over the box"},     {42, 500, yellow, "panel just inside its straight edge"},
        {41, 201, sky, "panel's rounded corner"},    {270, 550, yellow, "panel's middle"},
    };
    for (const Case& c : cases) EXPECT_LT(ColorDistance(pixel(*first, c.x, c.y), c.color), 0.02f) << c.what;

    // The next frame has a farther box where the near one was: it shows, as the depth there starts far.
    near->Owner()->SetActive(false);
    AddUnlit(MeshKind::Box, at(270, 100, 20), Vec3(0.5f), white);
    auto second = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(pixel(*second, 270, 100), white), 0.02f) << "farther box after a near one";

    // Then only a particle, farther still: the depth starts far where effects reach too.
    for (MeshRenderer* r : std::vector<MeshRenderer*>(MeshRenderer::All())) r->Owner()->SetActive(false);
    ParticleEmission e;
    e.looping = false;
    e.rate = 0;
    e.bursts = {{0, 1}};
    e.speed = {0, 0};
    e.size = {2, 2};
    e.lifetime = {100, 100};
    e.startColor = red;
    e.shape = ParticleShape::Point;
    SceneObject* fx = _app.ActiveScene().CreateObject("Spark");
    fx->GetTransform().SetPosition(at(270, 100, 30));
    fx->AddComponent<ParticleEffect>(e)->Advance(0.01f);
    auto third = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(pixel(*third, 270, 100), red), 0.05f) << "particle where boxes were";
    EXPECT_LT(ColorDistance(pixel(*third, 20, 500), sky), 0.02f) << "sky where the box beside was";
}

}  // namespace
}  // namespace engine
