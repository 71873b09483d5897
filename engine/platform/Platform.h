#pragma once
// Device facts and the few system services the game calls: data folder, platform profile, language,
// model and OS texts, application version, opening an address, quitting.

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Which phone platform the game presents; the desktop build presents Android by default.
enum class PlatformProfile { Android, IOS, Other };

// Pixels that a notch, a camera cut-out or rounded corners take from each edge of the screen.
struct SafeInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

// Process-wide device facts, set once at start-up from the command line and environment.
class Platform {
public:
    struct Settings {
        std::string dataFolder;  // empty: $XDG_DATA_HOME/brisvane (or ~/.local/share/brisvane)
        std::string language;    // empty: from LANGUAGE / LC_ALL / LC_MESSAGES / LANG
        PlatformProfile profile = PlatformProfile::Android;
        bool headless = false;
    };
    // Applies settings; creates the data folder.
    static void Configure(const Settings& settings);

    // Folder for saves, preferences and snapshots; exists after Configure.
    static const std::string& DataFolder();
    static PlatformProfile Profile();
    static void SetProfile(PlatformProfile profile);
    // Profile by name ("android", "ios", "other"); false on an unknown name.
    static bool ParseProfile(const std::string& name, PlatformProfile& out);
    // Device language as a lower-case code with optional region ("en", "ko", "zh-hans", "zh-tw").
    static const std::string& DeviceLanguage();
    static void SetDeviceLanguage(const std::string& code);
    // The language the environment asks for (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), in the same form; the
    // device language of a Configure that names none.
    static std::string EnvironmentLanguage();
    // The device model text: the one set, else the machine's product name, else "Desktop".
    static std::string DeviceModel();
    // Pretends to be a device model ("" goes back to the machine's).
    static void SetDeviceModel(const std::string& model);
    // The cut-outs of the profile's screen (none on a desktop window unless simulated); the safe area is the
    // screen without them. Configure leaves them as they are.
    static SafeInsets SafeAreaInsets();
    static void SetSafeAreaInsets(const SafeInsets& insets);
    static std::string OperatingSystem();
    static std::string AppVersion();
    static bool Headless();

    // Opens an address in the desktop's handler (argument vector, no shell). Tests may replace the opener.
    static void OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
    // Asks the main loop to end after this frame (App::RequestQuit).
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();
    // Starts a program with arguments, without a shell; returns false when it could not start.
    static bool Spawn(const std::vector<std::string>& argv);
};

}  // namespace engine
