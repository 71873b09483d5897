#pragma once
// Game-services test helpers: settling every live layer frame by frame (no sleeps: each round waits for
// the store thread, then steps one frame to deliver), a services folder of its own, screens that record.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "engine/platform/GameServices.h"

namespace engine::test {

// Steps frames until no layer has store work or completions outstanding; returns the frames stepped.
inline int SettleServices(HeadlessApp& app, const std::vector<GameServices*>& layers, int maxFrames = 50) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        bool busy = false;
        for (GameServices* l : layers) {
            l->WaitIdle();
            busy = busy || l->Busy();
        }
        if (!busy) return frame;
        app.Step();
    }
    return maxFrames;
}

// The layers' completions delivered by the frame's module, and a services folder removed afterwards.
class ServicesHarness {
public:
    explicit ServicesHarness(HeadlessApp& app) : _app(app), _folder(MakeTempFolder("brisvane-services")) {
        _app.GetApp().AddModule(&_module);
    }
    ~ServicesHarness() {
        _app.GetApp().RemoveModule(&_module);
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
        for (const std::string& f : _others) std::filesystem::remove_all(f, ec);
    }
    const std::string& Folder() const { return _folder; }
    // A second installation's data folder, inside the services harness's own temporary space.
    std::string OtherDataFolder(const std::string& name) {
        const std::string folder = _folder + "-" + name;
        std::filesystem::create_directories(folder);
        _others.push_back(folder);
        return folder;
    }

private:
    HeadlessApp& _app;
    GameServicesModule _module;
    std::string _folder;
    std::vector<std::string> _others;
};

// Screens that keep what they were asked to show.
class RecordingScreens : public GameServicesScreens {
public:
    RecordingScreens() { GameServices::SetScreens(this); }
    ~RecordingScreens() override {
        if (GameServices::Screens() == this) GameServices::SetScreens(nullptr);
    }
    void ShowSignInPrompt(const std::string& account) override { prompts.push_back(account); }
    void ShowLeaderboard(const LeaderboardPage& page) override { boards.push_back(page); }
    void ShowAchievements(const std::vector<AchievementState>& states) override { achievements = states; }

    std::vector<std::string> prompts;
    std::vector<LeaderboardPage> boards;
    std::vector<AchievementState> achievements;
};

// Another program holding the services database locked for writing while it lives.
class HeldLock {
public:
    explicit HeldLock(const std::string& folder) {
        sqlite3_open((folder + "/services.db").c_str(), &_db);
        sqlite3_busy_timeout(_db, 5000);
        _held = sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Whether the lock was taken (the test's premise).
    bool Held() const { return _held; }
    ~HeldLock() {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    sqlite3* _db = nullptr;
    bool _held = false;
};

}  // namespace engine::test
