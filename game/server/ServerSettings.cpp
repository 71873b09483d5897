/*
 * Builds the settings in layers: empty defaults, then the JSON file, then the environment, each
 * replacing only the values it provides. A file that is missing or malformed does not stop the
 * loading, so the environment alone can configure the client.
 */
#include "game/server/ServerSettings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace brisvane {

namespace {

// Leaves out as it was when the key is missing or its value is not a string.
void ReadText(const nlohmann::json& doc, const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_string()) {
        out = it->get<std::string>();
    } else {
        engine::Log::Warning(std::string("server settings: \"") + key + "\" is not a text, ignored");
    }
}

void ReadEnv(const char* name, std::string& out) {
    // Only an unset variable is skipped; one set to an empty text still replaces the file's value.
    if (const char* value = std::getenv(name)) out = value;
}

}  // namespace

ServerSettings ServerSettings::Load() {
    const std::string& folder = engine::Platform::DataFolder();
    // Without a data folder the path stays empty, which LoadFrom treats as no file; joining anyway
    // would look in the file system root.
    return LoadFrom(folder.empty() ? std::string() : folder + "/" + FileName);
}

ServerSettings ServerSettings::LoadFrom(const std::string& path) {
    ServerSettings settings;
    std::ifstream file;
    if (!path.empty()) file.open(path, std::ios::binary);
    if (file.is_open()) {
        std::stringstream text;
        text << file.rdbuf();
        // With exceptions off, malformed text yields a discarded value, which is not an object and
        // ends in the warning below.
        nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_object()) {
            ReadText(doc, "server_url", settings.serverUrl);
            ReadText(doc, "check_url", settings.checkUrl);
            ReadText(doc, "encoder_key", settings.encoderKey);
            ReadText(doc, "encoder_iv", settings.encoderIv);
        } else {
            engine::Log::Warning("server settings: " + path + " is not a JSON object, ignored");
        }
    }
    ReadEnv("BRISVANE_SERVER_URL", settings.serverUrl);
    ReadEnv("BRISVANE_CHECK_URL", settings.checkUrl);
    ReadEnv("BRISVANE_ENCODER_KEY", settings.encoderKey);
    ReadEnv("BRISVANE_ENCODER_IV", settings.encoderIv);
    return settings;
}

}  // namespace brisvane
