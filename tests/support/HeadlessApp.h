#pragma once
// A headless main loop for tests: a fresh App with an empty scene, a temporary data folder with its own
// preferences, a seeded random generator, a fresh clock and a log capture.

#include <cstdint>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine::test {

class HeadlessApp {
public:
    explicit HeadlessApp(uint64_t seed = 1);
    ~HeadlessApp();

    App& GetApp() { return _app; }
    Scene& ActiveScene() { return _app.ActiveScene(); }
    LogCapture& Log() { return _log; }
    const std::string& DataFolder() const { return _dataFolder; }

    // Runs frames of dt real seconds each.
    void Step(int frames = 1, float dt = 1.0f / 60.0f);
    // Runs frames until seconds of real time have passed.
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

private:
    std::string _dataFolder;
    LogCapture _log;
    App _app;
};

// A fresh, empty temporary folder, removed by the caller when done.
std::string MakeTempFolder(const std::string& prefix);

}  // namespace engine::test
