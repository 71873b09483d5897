#pragma once
// Shared pieces of the server client suites: a headless loop with a server manager, and frame stepping
// that waits for the loopback network without letting frame time pass.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "game/server/ServerSettings.h"
#include "tests/support/HeadlessApp.h"

namespace brisvane::test {

// Runs frames of zero length until done() holds; false when the network took more than 10 s of real time.
inline bool StepUntil(engine::test::HeadlessApp& app, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app.Step(1, 0.0f);
    }
    return true;
}

// Writes the client's settings file into the app's data folder.
inline void WriteSettings(engine::test::HeadlessApp& app, const std::string& json) {
    std::ofstream(app.DataFolder() + "/" + ServerSettings::FileName) << json;
}

}  // namespace brisvane::test
