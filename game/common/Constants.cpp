/*
 * Looks up texts kept outside the code. The first call to Value loads the settings asset into a
 * map held by Loaded; later calls only read that map, and a key not found there gives an empty
 * text and one warning.
 */
#include "game/common/Constants.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace brisvane {

namespace {

constexpr const char* kSettingsAsset = "Settings/identifiers";

struct Identifiers {
    std::unordered_map<std::string, std::string> values;
    std::unordered_map<std::string, bool> warned;
};

Identifiers& Loaded() {
    static Identifiers ids = [] {
        Identifiers loaded;
        const auto text = engine::Assets::LoadText(kSettingsAsset);
        // A missing asset is not reported here; each key asked for then warns on its own.
        if (!text) return loaded;
        // Parsing without exceptions turns malformed text into a discarded value, which the next
        // check rejects.
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (!json.is_object()) {
            engine::Log::Warning(std::string("Settings asset ") + kSettingsAsset + " is not a JSON object");
            return loaded;
        }
        for (const auto& [key, value] : json.items())
            if (value.is_string()) loaded.values[key] = value.get<std::string>();
        return loaded;
    }();
    return ids;
}

}  // namespace

const std::string& ConfiguredIdentifier::Value() const {
    static const std::string empty;
    Identifiers& ids = Loaded();
    const std::string key(_key);
    const auto it = ids.values.find(key);
    if (it != ids.values.end()) return it->second;
    if (!ids.warned[key]) {
        ids.warned[key] = true;
        engine::Log::Warning("Identifier " + key + " is not configured in " + kSettingsAsset);
    }
    return empty;
}

}  // namespace brisvane
