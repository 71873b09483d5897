// UI and audio: building the draw list of a 20-element screen, a tap routed through it, an element moved
// deep in a tree, re-rasterising a changing score label, and starting a one-shot sound.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench/SampleScreen.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// Called first by each benchmark below, before its App exists, so they all lay out the same 540 by
// 960 screen in English without a window, and time starts over instead of carrying on from the
// benchmark before.
void Headless() {
    Platform::Settings s;
    s.dataFolder = (std::filesystem::temp_directory_path() / "brisvane-bench-ui").string();
    s.language = "en";
    s.headless = true;
    Platform::Configure(s);
    Screen::SetSize(540, 960);
    Time::Reset();
}

void BM_UiDrawTwentyElements(benchmark::State& state) {
    Headless();
    App app;
    UiModule ui;
    app.AddModule(&ui);
    Canvas* c = UiBuilder::CreateCanvas(app.ActiveScene(), "Canvas");
    bench::BuildSampleScreen(c->Owner(), 20);
    app.Frame(1 / 60.f);  // rasterises the labels once
    // Read after the warm-up frame, so the allocations of the first rasterising stay out of the
    // count; kAvgIterations then divides the difference by the iterations, giving allocations per
    // draw list.
    uint64_t before = gAllocations;
    for (auto _ : state) {
        UiDrawList& list = UiDrawList::Current();
        list.Clear();
        UiModule::Draw(list);
        benchmark::DoNotOptimize(list.Quads().data());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
    state.counters["quads"] = static_cast<double>(UiDrawList::Current().Quads().size());
    // ui is declared after app and so is destroyed before it; taking it out first leaves app
    // without a pointer to a dead module.
    app.RemoveModule(&ui);
}
BENCHMARK(BM_UiDrawTwentyElements);

void BM_UiTapRoutedThroughTwentyElements(benchmark::State& state) {
    Headless();
    App app;
    InputModule input(false);
    UiModule ui;
    app.AddModule(&input);
    app.AddModule(&ui);
    Canvas* world = UiBuilder::CreateCanvas(app.ActiveScene(), "World");
    UiBuilder::CreatePlayArea(world->Owner());
    Canvas* c = UiBuilder::CreateCanvas(app.ActiveScene(), "Canvas", 1);
    bench::BuildSampleScreen(c->Owner(), 20);
    Button* b = c->Owner()->Find("SamplePanel/Sample0")->GetComponent<Button>();
    int clicks = 0;
    b->OnClick().AddListener([&] { ++clicks; });
    Vec2 at = b->Owner()->GetComponent<UiRect>()->WindowRect().Center();
    app.Frame(1 / 60.f);
    for (auto _ : state) {
        // Press and release go in before separate frames, so one iteration is a whole tap over two
        // full frames; the time reported is for both, not for the routing alone.
        Input::InjectPress(at.x, at.y);
        app.Frame(1 / 60.f);
        Input::InjectRelease(at.x, at.y);
        app.Frame(1 / 60.f);
    }
    // One click per iteration proves that the taps reached the button; a lost or doubled click
    // turns the result into an error instead of a time for work not done.
    if (clicks != static_cast<int>(state.iterations()))
        state.SkipWithError("taps were not routed to the button");
    app.RemoveModule(&ui);
    app.RemoveModule(&input);
}
BENCHMARK(BM_UiTapRoutedThroughTwentyElements);

// What a tween step of a UI element costs: its anchored position set again, five elements below the canvas.
void BM_UiElementMovedFiveLevelsDeep(benchmark::State& state) {
    Headless();
    App app;
    Canvas* c = UiBuilder::CreateCanvas(app.ActiveScene(), "Canvas");
    SceneObject* parent = c->Owner();
    for (int i = 0; i < 5; ++i) {
        UiRect* level = UiBuilder::CreateElement(parent, "Level", Vec2(10, 0), Vec2(-20, -20));
        // Stretched anchors with a size of -20 make each level 20 smaller than its parent both
        // ways, so the innermost rectangle depends on the whole chain above it and is 100 smaller
        // than the canvas.
        level->SetAnchors(Vec2(0), Vec2(1));
        parent = level->Owner();
    }
    UiRect* moved = UiBuilder::CreateElement(parent, "Moved", Vec2(0), Vec2(40, 40));
    app.Frame(1 / 60.f);
    float x = 0;
    uint64_t before = gAllocations;
    for (auto _ : state) {
        // x runs 1, 2, up to 101 and then back to 0, so the position set always differs from the
        // last and no step can be skipped as unchanged.
        x = x > 100 ? 0 : x + 1;
        moved->SetAnchoredPosition(Vec2(x, -x));
        benchmark::DoNotOptimize(moved->GetTransform().LocalPosition());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiElementMovedFiveLevelsDeep);

void BM_LabelRasteriseChangingScore(benchmark::State& state) {
    Headless();
    App app;
    Canvas* c = UiBuilder::CreateCanvas(app.ActiveScene(), "Canvas");
    Label* l = UiBuilder::CreateLabel(c->Owner(), "Score", "0", 90, Vec2(0), Vec2(600, 150));
    l->Rasterise();
    int n = 0;
    for (auto _ : state) {
        // A new number each pass, so the result for the last text cannot be reused; the text also
        // gets longer as n gains digits.
        l->SetText(std::to_string(++n));
        l->Rasterise();
    }
}
BENCHMARK(BM_LabelRasteriseChangingScore);

void BM_AudioStartAndStopOneShot(benchmark::State& state) {
    Headless();
    std::filesystem::path root = std::filesystem::temp_directory_path() / "brisvane-bench-audio";
    std::filesystem::create_directories(root / "Sounds");
    {
        // A tenth of a second of silence is enough to start and stop.
        std::ofstream o(root / "Sounds/bench_tick.wav", std::ios::binary);
        // Mono 16-bit PCM: 4410 samples at 44100 a second are 0.1 s and 8820 bytes, and the RIFF
        // size is 36 more, 8856. The lambdas write integers in the machine's own byte order, which
        // matches the format on a little-endian machine.
        const uint32_t rate = 44100, n = 4410, bytes = n * 2;
        auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
        o.write("RIFF", 4);
        u32(36 + bytes);
        o.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        o.write("data", 4);
        u32(bytes);
        std::vector<char> zeros(bytes, 0);
        o.write(zeros.data(), bytes);
    }
    Assets::AddRoot(root.string());
    App app;
    AudioSource* s = app.ActiveScene().CreateObject("AudioManager")->AddComponent<AudioSource>();
    // The block above has closed the file by now, so the whole clip is written out before it is
    // loaded.
    auto clip = AudioClip::Load("Sounds/bench_tick");
    if (!clip) {
        state.SkipWithError("no clip");
        return;
    }
    for (auto _ : state) {
        s->PlayOneShot(clip);
        s->Stop();
    }
}
BENCHMARK(BM_AudioStartAndStopOneShot);

}  // namespace
