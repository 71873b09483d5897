// Game services: the standard save while signed in (the local save and the cloud copy handed to the
// services' own thread) as the frame it happens in costs it, and when the cloud write is reported.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "support/RecordFolder.h"

using namespace brisvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kReported = "Succss Data Saved";

// A data folder and a services folder of their own, a main loop with the services' module, a played
// record and a signed-in player; removed afterwards.
class SignedIn {
public:
    SignedIn() {
        _dir = bench::OpenRecordFolder("services-bench");
        engine::Time::Reset();
        _app = std::make_unique<engine::App>();
        _app->AddModule(&_module);
        auto services = GameServiceManager::PlatformSettings();
        services.dataFolder = _dir;
        services.folder = _dir + "/services";
        services.account = "bench";
        services.debugLog = false;
        std::filesystem::create_directories(services.folder);
        GameServiceManager::Configure(services);
        bench::PlayedRecord();
        bool done = false;
        GameServiceManager::SignIn([&](bool) { done = true; });
        while (!done) Settle();
        ok = GameServiceManager::GetIsSignIn();
    }
    ~SignedIn() {
        engine::GameServices::CloseShared();
        GameServiceManager::Reset();
        _app->RemoveModule(&_module);
        _app.reset();
        engine::Preferences::CloseShared();
        std::filesystem::remove_all(_dir);
    }
    void Frame() { _app->Frame(kFrame); }
    void Settle() {
        engine::GameServices::Shared().WaitIdle();
        Frame();
    }
    bool ok = false;
    engine::LogCapture log;

private:
    std::string _dir;
    engine::GameServicesModule _module;
    std::unique_ptr<engine::App> _app;
};

void BM_StandardSaveSignedIn(benchmark::State& state) {
    SignedIn env;
    if (!env.ok) {
        state.SkipWithError("the services did not sign in");
        return;
    }
    // Warm-up: the first save opens the saved game and its statements.
    GameData::StandardSave();
    while (env.log.Count(kReported) == 0) env.Settle();
    double inSaveFrame = 0;
    double reportMs = 0;
    double laterFrameMaxUs = 0;
    for (auto _ : state) {
        env.log.Clear();
        const auto start = Clock::now();
        GameData::PlayerStat()._coin += 1;
        GameData::StandardSave();
        env.Frame();
        const auto saved = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(saved - start).count());
        inSaveFrame += env.log.Count(kReported);
        // The frames that follow, as the loop runs them, until the cloud write is reported.
        while (env.log.Count(kReported) == 0) {
            const auto before = Clock::now();
            env.Frame();
            laterFrameMaxUs = std::max(
                laterFrameMaxUs, std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        }
        reportMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reported_in_save_frame"] = inSaveFrame;
    state.counters["report_ms"] = reportMs / n;
    state.counters["later_frame_max_us"] = laterFrameMaxUs;
}
BENCHMARK(BM_StandardSaveSignedIn)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// The same save and frame signed out (the local save alone), beside which the cloud copy's part shows.
void BM_StandardSaveSignedOut(benchmark::State& state) {
    SignedIn env;
    GameServiceManager::SignOut();
    for (auto _ : state) {
        const auto start = Clock::now();
        GameData::PlayerStat()._coin += 1;
        GameData::StandardSave();
        env.Frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_StandardSaveSignedOut)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
