#pragma once
// The game's door to the game-services platform: sign-in state and achievements. Only what the player
// record needs is here so far: the platform layer itself comes later, so the player always reads as signed
// out and achievements are recorded on the device, to be submitted after a later sign-in.

#include <string_view>

namespace brisvane {

// Process-wide game services (static operations only).
class GameServiceManager {
public:
    GameServiceManager() = delete;

    // Whether the platform's local user is signed in; always false without a platform layer.
    static bool GetIsSignIn();

    // Each records its achievement under its preference key (1, flushed at once); submission to the
    // platform happens only while signed in.
    static void GetAchievement_FirstTravel();
    static void GetAchievement_CoinRoad();
    static void GetAchievement_FirstSeed();
    static void GetAchievement_CollectMaster();
    static void GetAchievement_BossToad();
    static void GetAchievement_BossBeetle();
    static void GetAchievement_BossSpider();

private:
    static void Record(std::string_view preferenceKey);
};

}  // namespace brisvane
