#pragma once
// The game's door to the game-services platform for the player's account: it configures the platform,
// signs the player in and out and keeps the last outcome under "UserLogInOut", submits the best score to
// the one leaderboard, shows the leaderboard, and grants the seven achievements. Achievements are recorded
// on the device first (their preference keys) and submitted again after every sign-in, so one earned while
// signed out reaches the platform later. On the desktop the platform is engine::GameServices.

#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/GameServices.h"

namespace brisvane {

// Process-wide game services (static operations only).
class GameServiceManager {
public:
    GameServiceManager() = delete;

    // The setting that points the services at another folder (a synced directory); --services-dir wins
    // over it, and without either the services live in <data folder>/services.
    static constexpr std::string_view kServicesFolderKey = "ServicesFolder";

    // Configures and activates the platform, once per process: the services folder, the account, the
    // achievements' identifiers and titles, the debug log. Every other operation calls it when needed.
    static void Init();
    // What Init configures: the folder (--services-dir, else the setting, else the default), the seven
    // achievements, the debug log on.
    static engine::GameServices::Settings PlatformSettings();
    // Configures the platform with settings now (tests, tools), replacing any earlier configuration.
    static void Configure(engine::GameServices::Settings settings);
    // Forgets the configuration, so the next operation configures the platform again (tests).
    static void Reset();

    // Whether the platform's local user is signed in.
    static bool GetIsSignIn();
    // Signs in unless signed in already ("Already loged in", onComplete is not called then). On the
    // platform's answer: the best score is submitted when not 0, onComplete(success), the recorded
    // achievements are submitted again, and "UserLogInOut" becomes "LogIn" or "LogOut" (flushed).
    static void SignIn(std::function<void(bool)> onComplete = {});
    // Signs out when signed in and writes "LogOut" (flushed); nothing otherwise.
    static void SignOut();
    // Submits the record's best score to the leaderboard when signed in, with the proof of it (the best
    // run's replay, from the proof source; the leaderboard refuses a score without one that holds).
    static void RenewalBestScore();
    // Where the best score's proof comes from (empty: no proof is sent).
    static void SetBestScoreProof(std::function<std::string()> source);
    // Shows the leaderboard screen, signing in first when needed (a failed sign-in shows nothing).
    static void GetLeaderBoard();
    // Shows the achievements screen with each achievement's state, signing in first when needed.
    static void GetAchievementBoard();
    // Submits again every achievement recorded on the device, in the fixed order.
    static void RenewalAchievement();

    // Each records its achievement under its preference key (1, flushed at once) and, while signed in,
    // reports it to the platform (progress 100), logging its success or failure line.
    static void GetAchievement_FirstTravel();
    static void GetAchievement_CoinRoad();
    static void GetAchievement_FirstSeed();
    static void GetAchievement_CollectMaster();
    static void GetAchievement_BossToad();
    static void GetAchievement_BossBeetle();
    static void GetAchievement_BossSpider();

    // One of the seven achievements (its key, identifier, title and log lines).
    struct Achievement;

private:
    static void Grant(const Achievement& achievement);
};

}  // namespace brisvane
