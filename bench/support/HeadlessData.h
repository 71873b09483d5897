#pragma once
// A headless game's surroundings for a benchmark: a fresh data folder of its own under the temporary
// folder with its preferences open (the opening seen), a quiet log, a reset clock, a seeded random source and
// no input.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"

namespace bench {

inline std::filesystem::path PrepareHeadlessData(const std::string& name, uint64_t seed) {
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Log::SetThreshold(engine::LogLevel::Error);
    engine::Platform::Settings settings;
    settings.dataFolder = folder.string();
    settings.headless = true;
    engine::Platform::Configure(settings);
    engine::Preferences::OpenShared((folder / "prefs.db").string());
    // A returning player: the opening story was seen, so play begins on the title (a benchmark of the
    // opening sets it back).
    engine::Preferences::Shared().SetInt("OpeningWatched", 1);
    engine::Time::Reset();
    engine::Random::Seed(seed);
    engine::Input::Reset();
    return folder;
}

}  // namespace bench
