#pragma once
// Where the game-data server client reaches out to and the cipher texts it uses. Nothing of this is built in:
// it comes from "server_settings.json" in the data folder, and environment variables override the file.

#include <string>

namespace brisvane {

// The client's configuration; every value is empty unless configured.
struct ServerSettings {
    std::string serverUrl;   // game-data server address (file "server_url", env BRISVANE_SERVER_URL)
    std::string checkUrl;    // connectivity-check address (file "check_url", env BRISVANE_CHECK_URL)
    std::string encoderKey;  // AES key text, 32 bytes (file "encoder_key", env BRISVANE_ENCODER_KEY)
    std::string encoderIv;   // AES IV text, 16 bytes (file "encoder_iv", env BRISVANE_ENCODER_IV)

    // Name of the settings file inside the data folder.
    static constexpr const char* FileName = "server_settings.json";

    // Reads the settings file of the data folder (a missing file is fine), then the environment overrides.
    static ServerSettings Load();
    // Same, from an explicit file path.
    static ServerSettings LoadFrom(const std::string& path);
};

}  // namespace brisvane
