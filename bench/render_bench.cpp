// The GL renderer under a private X server at 540 x 960: a bare clear-and-swap frame, and a whole frame
// of 100 boxes, 200 particles and 20 UI elements measured in turns with bare frames of the same window, so
// that the machine's load cancels out of their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "bench/SampleScreen.h"
#include "engine/core/App.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiModule.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// One display and one window for the whole program, as in the game.
GlRenderer* Window(std::string& why) {
    struct Shared {
        std::unique_ptr<test::VirtualDisplay> display;
        std::unique_ptr<GlRenderer> renderer;
        std::string why;
    };
    static Shared* shared = [] {
        auto* s = new Shared();
        Platform::Settings settings;
        settings.dataFolder = (std::filesystem::temp_directory_path() / "brisvane-bench-render").string();
        settings.language = "en";
        Platform::Configure(settings);
        s->display = test::VirtualDisplay::Start(s->why);
        if (!s->display) return s;
        GlRenderer::Settings window;
        window.vsync = false;
        s->renderer = GlRenderer::Create(window, s->why);
        return s;
    }();
    why = shared->why;
    return shared->renderer.get();
}

void BM_BareClearAndSwapFrame(benchmark::State& state) {
    std::string why;
    GlRenderer* gl = Window(why);
    if (!gl) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    Time::Reset();
    App app;
    app.AddModule(gl);
    UiDrawList::Current().Clear();
    for (int i = 0; i < 10; ++i) app.Frame(1 / 60.0f);
    for (auto _ : state) app.Frame(1 / 60.0f);
    app.RemoveModule(gl);
}
BENCHMARK(BM_BareClearAndSwapFrame)->Unit(benchmark::kMicrosecond);

void BuildScene(Scene& scene) {
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition(Vec3(0, 14, -16));
    cam->GetTransform().LookAt(Vec3(0, 0, 6));
    cam->AddComponent<Camera>()->SetClearColor(ColorFromHex("#BFE8FF"));
    SceneObject* sun = scene.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<Light>();

    // 100 boxes in four shared materials, a few casting blob shadows.
    const char* palette[] = {"#8BD46E", "#C9A77A", "#E08A5A", "#5FAF5A"};
    std::shared_ptr<Material> materials[4];
    for (int m = 0; m < 4; ++m) materials[m] = Material::Create("Standard", ColorFromHex(palette[m]));
    for (int i = 0; i < 100; ++i) {
        SceneObject* box = scene.CreateObject("Box" + std::to_string(i));
        box->GetTransform().SetPosition(Vec3((i % 10) * 2.0f - 9, 0, (i / 10) * 2.0f));
        box->GetTransform().SetLocalScale(Vec3(1.4f));
        auto* r = box->AddComponent<MeshRenderer>(MeshKind::Box, materials[i % 4]);
        r->SetCastsBlobShadow(i % 25 == 0);
    }

    // Four looping effects of about 50 live particles each.
    for (int e = 0; e < 4; ++e) {
        ParticleEmission em;
        em.rate = 50;
        em.lifetime = {1, 1};
        em.maxParticles = 50;
        em.speed = {1, 2};
        em.size = {0.3f, 0.5f};
        em.startColor = Vec4(1, 0.9f, 0.5f, 0.8f);
        em.colorOverLife = {{0, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
        em.gravity = Vec3(0, -2, 0);
        SceneObject* fx = scene.CreateObject("Fx" + std::to_string(e));
        fx->GetTransform().SetPosition(Vec3(e * 4.0f - 6, 1, 6));
        fx->GetTransform().SetEulerAngles(Vec3(-90, 0, 0));
        fx->AddComponent<ParticleEffect>(em);
    }

    Canvas* canvas = UiBuilder::CreateCanvas(scene, "Canvas");
    bench::BuildSampleScreen(canvas->Owner(), 20);
}

// Frames in each half of a pair: the two halves run a few milliseconds apart, so that whatever else the
// machine does weighs on both alike.
constexpr int kPairFrames = 4;

// Switches the scene off (every root inactive, the draw list empty, only the renderer left in the frame)
// for a bare frame, or back on.
void SetBare(App& app, AppModule* modules[3], bool bare) {
    for (int i = 0; i < 3; ++i) app.RemoveModule(modules[i]);
    for (int i = bare ? 2 : 0; i < 3; ++i) app.AddModule(modules[i]);
    for (SceneObject* root : app.ActiveScene().Roots()) root->SetActive(!bare);
    if (bare) UiDrawList::Current().Clear();
}

void BM_FrameBoxesParticlesUi(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::string why;
    GlRenderer* gl = Window(why);
    if (!gl) {
        state.SkipWithError(("no display: " + why).c_str());
        return;
    }
    Time::Reset();
    App app;
    InputModule input(false);
    UiModule ui;
    AppModule* modules[3] = {&input, &ui, gl};
    for (AppModule* m : modules) app.AddModule(m);
    BuildScene(app.ActiveScene());
    // Warm-up: particles reach their steady count, labels rasterise, buffers and textures settle; the bare
    // frame gets its turn too.
    for (int i = 0; i < 120; ++i) app.Frame(1 / 60.0f);
    SetBare(app, modules, true);
    for (int i = 0; i < 10; ++i) app.Frame(1 / 60.0f);
    SetBare(app, modules, false);

    // Each pair: a frame that settles after the switch, the scene's frames timed; the same for bare frames.
    // Allocations count over the scene's timed frames only.
    std::vector<double> ratios;
    ratios.reserve(1 << 16);
    uint64_t allocations = 0, frames = 0;
    auto timed = [&](bool counted) {
        app.Frame(1 / 60.0f);
        const uint64_t before = gAllocations;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kPairFrames; ++i) app.Frame(1 / 60.0f);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (counted) allocations += gAllocations - before;
        return seconds;
    };
    for (auto _ : state) {
        const double scene = timed(true);
        SetBare(app, modules, true);
        const double bare = timed(false);
        SetBare(app, modules, false);
        frames += kPairFrames;
        if (ratios.size() < ratios.capacity()) ratios.push_back(scene / bare);
        state.SetIterationTime(scene / kPairFrames);
    }
    app.Frame(1 / 60.0f);  // the scene's own draw list, for the counters below
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["allocs"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    size_t particles = 0;
    for (const SceneObject* root : app.ActiveScene().Roots())
        if (auto* p = root->GetComponent<ParticleEffect>()) particles += p->ParticleCount();
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["ui_quads"] = static_cast<double>(UiDrawList::Current().Quads().size());
    for (AppModule* m : modules) app.RemoveModule(m);
}
// The time is the scene's frame; the figure is the median of the per-pair ratios over a bare frame.
BENCHMARK(BM_FrameBoxesParticlesUi)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
