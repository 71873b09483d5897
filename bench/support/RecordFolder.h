#pragma once
// For the benchmarks of the player record and the game services: a headless data folder of its own with
// fresh preferences and the log quiet below warnings, and a played record in it (three costumes won,
// coins and a best score).

#include <stdlib.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/progress/GameData.h"

namespace bench {

// Makes /tmp/brisvane-NAME-XXXXXX (or uses /tmp when it cannot), configures the platform on it headless
// and opens its preferences; returns the folder, which the caller closes and removes.
inline std::string OpenRecordFolder(const std::string& name) {
    std::string pattern = "/tmp/brisvane-" + name + "-XXXXXX";
    const std::string dir = mkdtemp(pattern.data()) ? pattern : "/tmp";
    engine::Platform::Settings settings;
    settings.dataFolder = dir;
    settings.headless = true;
    engine::Platform::Configure(settings);
    engine::Preferences::OpenShared(dir + "/prefs.db");
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    return dir;
}

// A fresh record, then played: some costumes won, coins and a best score.
inline brisvane::PlayerStatistics& PlayedRecord() {
    using brisvane::Enums;
    brisvane::GameData::Initialize();
    auto& r = brisvane::GameData::PlayerStat();
    for (auto c : {Enums::COSTUME::Elf, Enums::COSTUME::Witch, Enums::COSTUME::Kay})
        r._costume[c].isUnlockCostume = true;
    r._coin = 6250;
    r._bestScore = 556;
    return r;
}

}  // namespace bench
