/*
 * Keeps the process-wide device facts in one static State and starts outside programs for the
 * game. Configure fills in the folder, language, profile and headless flag; DataFolder and
 * DeviceLanguage run it with defaults if nobody has yet, while the other getters read whatever the
 * state holds. OpenURL ends in a replaceable opener, a log line or Spawn, and the quit calls pass
 * straight on to App.
 */
#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

struct State {
    std::string dataFolder;
    std::string language = "en";
    PlatformProfile profile = PlatformProfile::Android;
    bool headless = false;
    SafeInsets safeArea;
    std::string deviceModel;
    std::function<void(const std::string&)> opener;
    bool configured = false;
};
State& S() {
    static State s;
    return s;
}

// A variable set to nothing counts as unset. The last fallback is a relative path, so it depends
// on the working directory.
std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brisvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/brisvane";
    return "brisvane-data";
}

// "ko_KR.UTF-8" -> "ko-kr", "zh_Hant_TW" -> "zh-hant-tw", "C" -> "en".
std::string NormaliseLanguage(std::string v) {
    // Cuts off the encoding, the modifier or the rest of a list: "de_DE@euro" keeps "de_DE" and
    // becomes "de-de". With none of these marks, find_first_of gives npos and the whole text
    // stays.
    v = v.substr(0, v.find_first_of(".@:"));
    std::string out;
    for (char c : v)
        out.push_back(c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (out.empty() || out == "c" || out == "posix") return "en";
    return out;
}

}  // namespace

// The first variable that is not empty decides, even when it names no real language: LC_ALL=C with
// LANG=ko_KR gives "en" if LANGUAGE is unset. LANGUAGE may be a list, of which the first entry
// counts.
std::string Platform::EnvironmentLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return NormaliseLanguage(std::string(v).substr(0, std::string(v).find(':')));
    }
    return "en";
}

void Platform::Configure(const Settings& settings) {
    State& s = S();
    s.dataFolder = settings.dataFolder.empty() ? DefaultDataFolder() : settings.dataFolder;
    s.language = settings.language.empty() ? EnvironmentLanguage() : NormaliseLanguage(settings.language);
    s.profile = settings.profile;
    s.headless = settings.headless;
    App::ClearQuit();
    // Set even if the folder cannot be made below: that failure is logged, and the getters do not
    // configure again.
    s.configured = true;
    std::error_code ec;
    std::filesystem::create_directories(s.dataFolder, ec);
    if (ec) Log::Error("Cannot create the data folder " + s.dataFolder + ": " + ec.message());
}

const std::string& Platform::DataFolder() {
    if (!S().configured) Configure({});
    return S().dataFolder;
}

PlatformProfile Platform::Profile() {
    return S().profile;
}
void Platform::SetProfile(PlatformProfile profile) {
    S().profile = profile;
}

// Matches case exactly and leaves out untouched on an unknown name.
bool Platform::ParseProfile(const std::string& name, PlatformProfile& out) {
    if (name == "android")
        out = PlatformProfile::Android;
    else if (name == "ios")
        out = PlatformProfile::IOS;
    else if (name == "other")
        out = PlatformProfile::Other;
    else
        return false;
    return true;
}

const std::string& Platform::DeviceLanguage() {
    if (!S().configured) Configure({});
    return S().language;
}
void Platform::SetDeviceLanguage(const std::string& code) {
    S().language = NormaliseLanguage(code);
}

void Platform::SetDeviceModel(const std::string& model) {
    S().deviceModel = model;
}

SafeInsets Platform::SafeAreaInsets() {
    return S().safeArea;
}
void Platform::SetSafeAreaInsets(const SafeInsets& insets) {
    S().safeArea = insets;
}

std::string Platform::DeviceModel() {
    if (!S().deviceModel.empty()) return S().deviceModel;
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    if (in && std::getline(in, model) && !model.empty()) return model;
    return "Desktop";
}

std::string Platform::OperatingSystem() {
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
    return "Linux";
}

std::string Platform::AppVersion() {
    return BRISVANE_VERSION;
}
bool Platform::Headless() {
    return S().headless;
}

void Platform::SetUrlOpener(std::function<void(const std::string&)> opener) {
    S().opener = std::move(opener);
}

void Platform::OpenURL(const std::string& url) {
    // The opener goes first, so a test that sets one sees the address even in headless mode.
    if (S().opener) {
        S().opener(url);
        return;
    }
    if (S().headless) {
        Log::Info("OpenURL (headless, not opened): " + url);
        return;
    }
    if (!Spawn({"xdg-open", url})) Log::Warning("Could not open " + url);
}

bool Platform::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which outlive the spawn call; the list must end in
    // a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Reap earlier children that have ended, without blocking the loop.
    static std::vector<pid_t> children;
    // waitpid gives 0 for a child still running, which stays listed; a pid (reaped) or -1 (no such
    // child) drops it. Without this, ended children would stay as zombies.
    std::erase_if(children, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    children.push_back(pid);
    // True means only that the program started; its exit status is not looked at.
    return true;
}

// The request itself belongs to the main loop, which knows nothing of the platform.
void Platform::Quit() {
    App::RequestQuit();
}
bool Platform::QuitRequested() {
    return App::QuitRequested();
}
void Platform::ClearQuit() {
    App::ClearQuit();
}

}  // namespace engine
