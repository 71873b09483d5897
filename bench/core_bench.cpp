// Engine core: frame cost with many objects, waiting routines, an empty frame, transforms read back
// under a moving group, preference writes.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Routine.h"
#include "engine/storage/Preferences.h"

using namespace engine;

namespace {

class Spin : public Component {
public:
    void Update() override { _angle += Time::DeltaTime(); }
    float _angle = 0;
};

class Waiter : public Component {
public:
    Routine Sleep(double seconds) {
        for (;;) co_await Wait(seconds);
    }
};

void BM_FrameThousandUpdaters(benchmark::State& state) {
    Time::Reset();
    App app;
    for (int i = 0; i < 1000; ++i) app.ActiveScene().CreateObject("o")->AddComponent<Spin>();
    app.Frame(1 / 60.f);
    for (auto _ : state) app.Frame(1 / 60.f);
}
BENCHMARK(BM_FrameThousandUpdaters);

void BM_FrameTenThousandWaitingRoutines(benchmark::State& state) {
    Time::Reset();
    App app;
    auto* w = app.ActiveScene().CreateObject("w")->AddComponent<Waiter>();
    // Due far in the future: a frame must not touch them.
    for (int i = 0; i < 10000; ++i) w->StartRoutine(w->Sleep(1e6 + i));
    app.Frame(1 / 60.f);
    for (auto _ : state) app.Frame(1 / 60.f);
}
BENCHMARK(BM_FrameTenThousandWaitingRoutines);

void BM_EmptyHeadlessFrame(benchmark::State& state) {
    Time::Reset();
    App app;
    app.Frame(1 / 60.f);
    for (auto _ : state) app.Frame(1 / 60.f);
}
BENCHMARK(BM_EmptyHeadlessFrame);

// A level's row of blocks under one moving group, each block with a box on a child: the group moves, and
// every box's world pose is read back, as the physics world reads moved volumes.
void BM_TransformMovedGroupReadBack(benchmark::State& state) {
    Time::Reset();
    App app;
    Scene& scene = app.ActiveScene();
    SceneObject* group = scene.CreateObject("group");
    std::vector<const Transform*> boxes;
    for (int i = 0; i < 20; ++i) {
        SceneObject* block = scene.CreateObject("block", group);
        block->GetTransform().SetLocalPosition(Vec3(i * 5.0f, 0, 0));
        block->GetTransform().SetLocalEulerAngles(Vec3(0, i * 10.0f, 0));
        SceneObject* box = scene.CreateObject("box", block);
        box->GetTransform().SetLocalPosition(Vec3(0, 0.5f, 0));
        box->GetTransform().SetLocalScale(Vec3(3, 1, 3));
        boxes.push_back(&box->GetTransform());
    }
    float z = 0;
    for (auto _ : state) {
        z += 0.01f;
        group->GetTransform().SetLocalPosition(Vec3(0, 0, z));
        for (const Transform* t : boxes) {
            benchmark::DoNotOptimize(t->LocalToWorld());
            benchmark::DoNotOptimize(t->Rotation());
        }
    }
}
BENCHMARK(BM_TransformMovedGroupReadBack);

void BM_PreferenceWriteAndSave(benchmark::State& state) {
    std::string folder = std::filesystem::temp_directory_path() / "brisvane-bench-prefs";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        Preferences p(folder + "/prefs.db");
        int i = 0;
        for (auto _ : state) {
            p.SetInt("Coins", ++i);
            p.Save();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreferenceWriteAndSave);

}  // namespace
