// Particles as billboards and trails as ribbons: geometry headless, pixels under the GL renderer.

#include <gtest/gtest.h>

#include <algorithm>

#include "GlTestWindow.h"
#include "RenderScene.h"
#include "engine/core/Scene.h"
#include "engine/render/EffectGeometry.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"

namespace engine {
namespace {

using test::ColorDistance;
using test::PixelAt;

// Builds small, fully predictable particle bursts and trails, then checks the geometry made from
// them and the pixels they leave. EffectGeometry works in two stages: Collect gathers the effects
// and trails that are switched on, and Build turns that gathered set into vertices and batches for
// one camera. Collect therefore has to run again after anything is switched or destroyed, while
// Build can be repeated with another cover on the same set. Each particle and each ribbon segment
// takes four vertices, which is what the expected counts rest on.
class Effects : public test::RenderScene {
protected:
    // An effect holding count still particles of the size at its centre.
    ParticleEffect* AddBurst(const Vec3& position, int count, float size, const Vec4& color,
                             ParticleSpace space = ParticleSpace::Local, SceneObject* parent = nullptr) {
        // With no looping, no steady rate and no speed, the single burst at time 0 is the only
        // source of particles, and they stay where they were born.
        ParticleEmission e;
        e.looping = false;
        e.rate = 0;
        e.bursts = {{0, count}};
        e.speed = {0, 0};
        e.size = {size, size};
        // A life of 100 keeps the particles present through the steps and captures that the tests
        // make afterwards.
        e.lifetime = {100, 100};
        e.startColor = color;
        e.shape = ParticleShape::Point;
        e.space = space;
        SceneObject* o = _app.ActiveScene().CreateObject("Burst", parent);
        o->GetTransform().SetPosition(position);
        auto* p = o->AddComponent<ParticleEffect>(e);
        // The burst comes out only once time passes, so a small advance is made here and callers
        // get an effect that already holds its particles.
        p->Advance(0.01f);
        return p;
    }
    Trail* AddStreak(const Vec3& from, const Vec3& to, float width, const Vec4& color,
                     SceneObject* parent = nullptr) {
        SceneObject* o = _app.ActiveScene().CreateObject("Streak", parent);
        o->GetTransform().SetPosition(from);
        auto* t = o->AddComponent<Trail>();
        // The samples below span only 0.1, so with a time of 10 none of them expires before the
        // checks.
        t->SetTime(10);
        t->SetWidths(width, width);
        t->SetColors(color, color);
        for (int i = 0; i <= 10; ++i) {
            // The object moves before each sample, as the trail records where it is at that
            // moment. Eleven steps go from one end to the other: i = 5 is halfway, at time 0.05.
            o->GetTransform().SetPosition(glm::mix(from, to, i / 10.0f));
            t->Sample(i * 0.01);
        }
        return t;
    }
    NullRenderer _null;
};

TEST_F(Effects, ParticlesBecomeSquaresFacingTheCamera) {
    Camera* camera = AddCamera(Vec3(0, 10, -10), Vec3(0));
    ParticleEffect* burst = AddBurst(Vec3(1, 2, 3), 3, 0.5f, Vec4(1, 0, 0, 1));
    burst->GetTransform().SetLocalScale(Vec3(2));  // local particles grow with their object
    ASSERT_EQ(burst->ParticleCount(), 3u);
    EffectGeometry g;
    g.Collect();
    ASSERT_EQ(g.ParticleEffects().size(), 1u);
    g.Build(*camera);
    // Three particles at four corners each.
    ASSERT_EQ(g.Vertices().size(), 12u);
    ASSERT_EQ(g.Batches().size(), 1u);
    EXPECT_EQ(g.Batches()[0].shape, EffectShape::Spot);
    const Vec3 forward = camera->GetTransform().Forward();
    for (size_t q = 0; q < 3; ++q) {
        const EffectVertex* v = &g.Vertices()[q * 4];
        // Corners 0 and 2 are opposite, so their midpoint is the particle's centre.
        Vec3 centre = (v[0].position + v[2].position) * 0.5f;
        EXPECT_LT(glm::length(centre - Vec3(1, 2, 3)), 1e-4f);
        // An edge at right angles to the view direction has a zero dot product with it. Two edges
        // from one corner both passing means the whole square faces the camera.
        EXPECT_NEAR(glm::dot(v[1].position - v[0].position, forward), 0, 1e-4);
        EXPECT_NEAR(glm::dot(v[3].position - v[0].position, forward), 0, 1e-4);
        // The size of 0.5 times the object's scale of 2 gives an edge of 1.
        EXPECT_NEAR(glm::length(v[1].position - v[0].position), 1.0f, 1e-4);
        EXPECT_EQ(v[0].color, Vec4(1, 0, 0, 1));
    }
    // Stopped and cleared, or switched off, effects give nothing.
    burst->Owner()->SetActive(false);
    g.Collect();
    EXPECT_TRUE(g.ParticleEffects().empty());
}

TEST_F(Effects, ParticlesWhollyUnderOpaqueUiAreLeftOut) {
    Camera* camera = AddCamera(Vec3(0, 0, -10), Vec3(0));
    AddBurst(Vec3(0), 1, 0.5f, Vec4(1));
    AddBurst(Vec3(3, 0, 0), 1, 0.5f, Vec4(1));
    const Vec3 centre = camera->WorldToScreenPoint(Vec3(0));
    // A square of 100 pixels around the first particle, in the order min x, min y, max x, max y.
    const Vec4 rect(centre.x - 50, centre.y - 50, centre.x + 50, centre.y + 50);
    // The cover is given the address of rect, so rect has to stay alive until Build has run.
    ScreenCover cover{&rect, 1, camera->ProjectionMatrix() * camera->ViewMatrix(), Vec2(540, 960)};
    EffectGeometry g;
    g.Collect();
    g.Build(*camera, cover);
    ASSERT_EQ(g.Vertices().size(), 4u);  // only the one beside the rectangle
    // The particle at x = 3 is 0.5 wide, so its corners lie near 2.75 and 3.25, while those of the
    // covered one would be near 0.
    EXPECT_GT(g.Vertices()[0].position.x, 2);
    // Without a cover the same collected set gives both particles, which shows that the cover and
    // not Collect left one out.
    g.Build(*camera);
    EXPECT_EQ(g.Vertices().size(), 8u);
}

TEST_F(Effects, TheMaterialTintsAndPicksTheBlend) {
    Camera* camera = AddCamera(Vec3(0, 0, -10), Vec3(0));
    ParticleEffect* glow = AddBurst(Vec3(0), 1, 1, Vec4(1, 1, 1, 0.5f));
    glow->Material().shader = "Particles/Additive";
    glow->Material().color = Vec4(0, 1, 0, 1);
    auto texture = Texture::Solid(255, 255, 255);
    AddBurst(Vec3(1, 0, 0), 1, 1, Vec4(1))->SetTexture("_MainTex", texture);
    EffectGeometry g;
    g.Collect();
    g.Build(*camera);
    ASSERT_EQ(g.Batches().size(), 2u);
    EXPECT_TRUE(g.Batches()[0].additive);
    // Particle colour times material colour, channel by channel: (1, 1, 1, 0.5) by (0, 1, 0, 1).
    EXPECT_EQ(g.Vertices()[0].color, Vec4(0, 1, 0, 0.5f));
    EXPECT_FALSE(g.Batches()[1].additive);
    EXPECT_EQ(g.Batches()[1].texture, texture);
}

TEST_F(Effects, ATrailIsARibbonAcrossTheViewWithItsWidth) {
    Camera* camera = AddCamera(Vec3(0, 0, -10), Vec3(0));
    Trail* trail = AddStreak(Vec3(-2, 0, 0), Vec3(2, 0, 0), 0.4f, Vec4(0, 0, 1, 1));
    // The number of points is read from the trail instead of assumed; n points make n - 1
    // segments.
    const size_t points = trail->Points().size();
    ASSERT_GE(points, 2u);
    EffectGeometry g;
    g.Collect();
    g.Build(*camera);
    ASSERT_EQ(g.Vertices().size(), (points - 1) * 4);
    EXPECT_EQ(g.Batches()[0].shape, EffectShape::Ribbon);
    for (size_t q = 0; q + 1 < points; ++q) {
        const EffectVertex* v = &g.Vertices()[q * 4];
        // Across the ribbon is up on screen for a ribbon along X seen from -Z.
        Vec3 across = v[3].position - v[0].position;
        EXPECT_NEAR(glm::length(across), 0.4f, 1e-4);
        // The sign depends on which side the first corner is, so only the size of the y part is
        // checked.
        EXPECT_NEAR(std::fabs(across.y), 0.4f, 1e-4);
    }
}

// The ways an effect or trail stops being drawn; those that can be undone bring it back.
struct SwitchOff {
    // Names the case in the trace when a check fails.
    const char* what;
    void (*off)(Component& effect);
    void (*on)(Component& effect);  // nullptr: no way back
};
// Each entry runs once on a burst and once on a trail under the same holder, so the parent entries
// act twice on the same object before the next step.
const SwitchOff kSwitchOffs[] = {
    {"component disabled", [](Component& c) { c.SetEnabled(false); },
     [](Component& c) { c.SetEnabled(true); }},
    {"object deactivated", [](Component& c) { c.Owner()->SetActive(false); },
     [](Component& c) { c.Owner()->SetActive(true); }},
    {"parent deactivated", [](Component& c) { c.GetTransform().Parent()->Owner()->SetActive(false); },
     [](Component& c) { c.GetTransform().Parent()->Owner()->SetActive(true); }},
    {"component destroyed", [](Component& c) { Destroy(&c); }, nullptr},
    {"object destroyed", [](Component& c) { Destroy(c.Owner()); }, nullptr},
    {"parent destroyed", [](Component& c) { Destroy(c.GetTransform().Parent()->Owner()); }, nullptr},
};

// Compares addresses only and never reads through c, so it can be asked about an object that has
// already been destroyed.
template <class T>
bool Listed(const std::vector<T*>& list, const void* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

TEST_F(Effects, SwitchedOffOrDestroyedEffectsAreNeitherListedNorDrawn) {
    Camera* camera = AddCamera(Vec3(0, 0, -10), Vec3(0));
    for (const SwitchOff& s : kSwitchOffs) {
        SCOPED_TRACE(s.what);
        SceneObject* holder = _app.ActiveScene().CreateObject("Holder");
        ParticleEffect* burst = AddBurst(Vec3(0), 2, 0.5f, Vec4(1), ParticleSpace::Local, holder);
        Trail* trail = AddStreak(Vec3(-2, 1, 0), Vec3(2, 1, 0), 0.4f, Vec4(1), holder);
        _app.Step();
        EffectGeometry g;
        g.Collect();
        // Exactly one of each also proves that the entry before left nothing behind.
        ASSERT_EQ(g.ParticleEffects().size(), 1u);
        ASSERT_EQ(g.Trails().size(), 1u);
        ASSERT_TRUE(Listed(ParticleEffect::All(), burst));
        ASSERT_TRUE(Listed(Trail::All(), trail));
        g.Build(*camera);
        const size_t drawn = g.Vertices().size();
        ASSERT_GT(drawn, 8u);  // two particles and a ribbon

        // Addresses are kept apart because the destroying entries leave burst and trail dangling
        // after the step.
        const void* burstAt = burst;
        const void* trailAt = trail;
        s.off(*burst);
        // The trail can still be reached even when the line above asked for the shared parent's
        // destruction, as that waits for the step.
        s.off(*trail);
        _app.Step();  // destruction waits for the end of the frame
        EXPECT_FALSE(Listed(ParticleEffect::All(), burstAt));
        EXPECT_FALSE(Listed(Trail::All(), trailAt));
        g.Collect();
        EXPECT_TRUE(g.ParticleEffects().empty());
        EXPECT_TRUE(g.Trails().empty());
        g.Build(*camera);
        EXPECT_TRUE(g.Vertices().empty());

        if (s.on) {
            s.on(*burst);
            s.on(*trail);
            // A trail switched back on starts a fresh streak from where it is.
            trail->GetTransform().SetPosition(Vec3(-2, -1, 0));
            // Two samples at different places are needed to make a segment, and their times come
            // after the 0 to 0.1 used by AddStreak.
            trail->Sample(1.0);
            trail->GetTransform().SetPosition(Vec3(2, -1, 0));
            trail->Sample(1.1);
            g.Collect();
            EXPECT_EQ(g.ParticleEffects().size(), 1u);
            EXPECT_EQ(g.Trails().size(), 1u);
            g.Build(*camera);
            // The two particles account for 8 vertices, so anything more comes from the new
            // ribbon.
            EXPECT_GT(g.Vertices().size(), 8u);
            // Removing the holder empties the lists for the next entry; entries with no way back
            // have already destroyed their effects.
            Destroy(holder);
            _app.Step();
        }
        EXPECT_TRUE(ParticleEffect::All().empty());
        EXPECT_TRUE(Trail::All().empty());
    }
}

TEST_F(Effects, ParticlesAndTrailsShowOnScreen) {
    GL_WINDOW_OR_SKIP(gl);
    AddCamera(Vec3(0, 0, -10), Vec3(0));
    AddUnlit(MeshKind::Box, Vec3(0, 0, 1), Vec3(0.1f), Vec4(1));  // meshes still draw alongside effects
    AddBurst(Vec3(-1.5f, 1.5f, 0), 1, 1, Vec4(1, 0, 0, 1));
    AddBurst(Vec3(1.5f, 1.5f, 0), 1, 1, Vec4(1, 1, 0, 1), ParticleSpace::World);
    AddStreak(Vec3(-2, -1.5f, 0), Vec3(2, -1.5f, 0), 0.5f, Vec4(0, 0, 1, 1));
    // Hidden behind a box: effects are depth-tested against meshes.
    AddUnlit(MeshKind::Box, Vec3(0, 3.5f, -1), Vec3(1), Vec4(0, 1, 0, 1));
    // The box spans z from -1.5 to -0.5 and this particle sits at z = 1, further from a camera at
    // z = -10, so the pixel has to stay green.
    AddBurst(Vec3(0, 3.5f, 1), 1, 0.5f, Vec4(1, 0, 1, 1));

    auto picture = gl->CaptureScreen();
    auto at = [&](const Vec3& w) {
        Vec3 s = Camera::Main()->WorldToScreenPoint(w);
        return PixelAt(*picture, int(s.x), int(s.y));
    };
    EXPECT_LT(ColorDistance(at(Vec3(-1.5f, 1.5f, 0)), Vec4(1, 0, 0, 1)), 0.03f);
    EXPECT_LT(ColorDistance(at(Vec3(1.5f, 1.5f, 0)), Vec4(1, 1, 0, 1)), 0.03f);
    EXPECT_LT(ColorDistance(at(Vec3(0, -1.5f, 0)), Vec4(0, 0, 1, 1)), 0.03f);
    // The ribbon reaches from y = -1.75 to -1.25, so y = -1 shows the black background.
    EXPECT_LT(ColorDistance(at(Vec3(0, -1.0f, 0)), Vec4(0, 0, 0, 1)), 0.03f);  // beyond the ribbon's width
    EXPECT_LT(ColorDistance(at(Vec3(0, 3.5f, -1)), Vec4(0, 1, 0, 1)), 0.03f);
}

TEST_F(Effects, SwitchedOffEffectsLeaveNoPixels) {
    GL_WINDOW_OR_SKIP(gl);
    AddCamera(Vec3(0, 0, -10), Vec3(0));
    ParticleEffect* burst = AddBurst(Vec3(-1.5f, 1.5f, 0), 1, 1, Vec4(1, 0, 0, 1));
    Trail* trail = AddStreak(Vec3(-2, -1.5f, 0), Vec3(2, -1.5f, 0), 0.5f, Vec4(0, 0, 1, 1));
    auto at = [&](const Texture& picture, const Vec3& w) {
        Vec3 s = Camera::Main()->WorldToScreenPoint(w);
        return PixelAt(picture, int(s.x), int(s.y));
    };
    auto before = gl->CaptureScreen();
    // Both effects have to be seen first, or the black pixels expected at the end would also pass
    // if nothing had ever been drawn.
    ASSERT_LT(ColorDistance(at(*before, Vec3(-1.5f, 1.5f, 0)), Vec4(1, 0, 0, 1)), 0.03f);
    ASSERT_LT(ColorDistance(at(*before, Vec3(0, -1.5f, 0)), Vec4(0, 0, 1, 1)), 0.03f);
    burst->SetEnabled(false);
    Destroy(trail->Owner());
    // The trail's object goes only with this step, so the second capture has to come after it.
    _app.Step();
    auto after = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(at(*after, Vec3(-1.5f, 1.5f, 0)), Vec4(0, 0, 0, 1)), 0.03f);
    EXPECT_LT(ColorDistance(at(*after, Vec3(0, -1.5f, 0)), Vec4(0, 0, 0, 1)), 0.03f);
}

}  // namespace
}  // namespace engine
