/*
 * Sets up the process-wide platform settings, preferences, clock and random seed around one App,
 * then drives it by whole frames of a given length. The destructor closes and resets what outlives
 * the App.
 */
#include "HeadlessApp.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"

namespace engine::test {

std::string MakeTempFolder(const std::string& prefix) {
    // mkdtemp replaces the six X in place, hence the mutable string; on failure the result is
    // empty.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

namespace {
std::string PrepareEnvironment(uint64_t seed) {
    std::string folder = MakeTempFolder("brisvane-test");
    Platform::Settings settings;
    settings.dataFolder = folder;
    settings.language = "en";
    settings.headless = true;
    Platform::Configure(settings);
    Preferences::OpenShared(folder + "/prefs.db");
    Time::Reset();
    Random::Seed(seed);
    return folder;
}
}  // namespace

// _dataFolder is declared first, so the environment is ready before the log and the App are
// constructed.
HeadlessApp::HeadlessApp(uint64_t seed) : _dataFolder(PrepareEnvironment(seed)) {}

HeadlessApp::~HeadlessApp() {
    Preferences::CloseShared();
    Time::Reset();
    std::error_code ec;
    std::filesystem::remove_all(_dataFolder, ec);
}

void HeadlessApp::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) _app.Frame(dt);
}

void HeadlessApp::StepSeconds(float seconds, float dt) {
    // The small subtraction absorbs float error: 0.4 s at 1/60 gives 24 frames, not 25.
    Step(static_cast<int>(std::ceil(seconds / dt - 1e-4f)), dt);
}

}  // namespace engine::test
