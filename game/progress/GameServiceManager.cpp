/*
 * Links the player's progress to the shared game services. Operations that act on the platform go
 * through Platform(), which configures it on first use, so callers need no start-up call. Sign-in
 * is asked of the platform each time; the state kept here is the configured flag and the source of
 * the best score's proof. Achievements pass from a table of constants through Grant, which writes
 * the preference before it reports, and the answer to a sign-in triggers the best score and the
 * recorded achievements again.
 */
#include "game/progress/GameServiceManager.h"

#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/progress/GameData.h"

namespace brisvane {

// The identifier is held by reference, so its Value() is read when settings are built or progress
// is reported, not when an entry is constructed. The two log lines must be string literals or live
// as long, because Grant's callback keeps only the pointers.
struct GameServiceManager::Achievement {
    std::string_view preferenceKey;
    const ConfiguredIdentifier& id;
    const char* title;
    const char* success;
    const char* failure;
};

namespace {

using Achievement = GameServiceManager::Achievement;

// In the order RenewalAchievement submits them. The log lines are the platform's outcomes as the game
// has always written them.
const Achievement kFirstTravel{
    Constants::PlayerprefAchievement_FirstTravel, Constants::Achievement_FirstTravel, "First Journey",
    "Make a FirstJourney Achievement is Success", "Make a FirstJourney Achievement is Failed"};
const Achievement kCoinRoad{Constants::PlayerprefAchievement_CoinRoad, Constants::Achievement_CoinRoad,
                            "Coin Road", "Make a CoinRoadAchievement is Success",
                            "Make a CoinRoadAchievement is Failed"};
const Achievement kFirstSeed{Constants::PlayerprefAchievement_FirstSeed, Constants::Achievement_FirstSeed,
                             "The First Seed", "Make a TheFirstSeedAchievement is Success",
                             "Make a TheFirstSeedAchievement is Failed"};
const Achievement kCollectMaster{
    Constants::PlayerprefAchievement_CollectMaster, Constants::Achievement_CollectMaster, "Collect Master",
    "Make a CollectMasterAchievement is Success", "Make a CollectMasterAchievement is Failed"};
const Achievement kToad{Constants::PlayerprefAchievement_Toad, Constants::Achievement_Toad,
                        "Kill the Boss Toad", "Make a KillTheBoosToad is Success",
                        "Make a KillTheBossToad is Failed"};
const Achievement kBeetle{Constants::PlayerprefAchievement_Beetle, Constants::Achievement_Beetle,
                          "Kill the Boss Beetle", "Make a KillTheBossBeetle is Success",
                          "Make a KillTheBossBeetle is Failed"};
const Achievement kSpider{Constants::PlayerprefAchievement_Spider, Constants::Achievement_Spider,
                          "Kill the Boss Spider", "Make a KillTheBossSpider is Success",
                          "Make a KillTheBoosSpider is Failed"};
// PlatformSettings and RenewalAchievement both walk this array, so an achievement left out of it
// would be neither registered with the platform nor submitted again after sign-in.
const Achievement* const kAll[] = {&kFirstTravel, &kCoinRoad, &kFirstSeed, &kCollectMaster,
                                   &kToad,        &kBeetle,   &kSpider};

bool gConfigured = false;

engine::Preferences& Prefs() {
    return engine::Preferences::Shared();
}

engine::GameServices& Platform() {
    GameServiceManager::Init();
    return engine::GameServices::Shared();
}

void WriteSignInState(std::string_view value) {
    const bool written = Prefs().SetString(Constants::PlayerPrefLogInKey, value);
    // Save stands on the left of && so that the flush runs even when SetString failed; a failure
    // of either one is logged.
    if (!(Prefs().Save() && written))
        engine::Log::Error("GameServiceManager: " + std::string(Constants::PlayerPrefLogInKey) +
                           " did not reach the disk");
}

}  // namespace

void GameServiceManager::Init() {
    if (!gConfigured) Configure(PlatformSettings());
}

engine::GameServices::Settings GameServiceManager::PlatformSettings() {
    engine::GameServices::Settings settings;
    // The override is asked first and the stored setting is read only when it is empty. When both
    // are empty, the folder is passed on empty.
    settings.folder = engine::GameServices::FolderOverride();
    if (settings.folder.empty()) settings.folder = Prefs().GetString(kServicesFolderKey, "");
    for (const Achievement* a : kAll) settings.achievements.push_back({a->id.Value(), a->title});
    settings.debugLog = true;
    return settings;
}

void GameServiceManager::Configure(engine::GameServices::Settings settings) {
    gConfigured = true;
    engine::GameServices::OpenShared(std::move(settings));
    // The settings have been moved from by now, so the folder is asked of the opened services.
    engine::Log::Info("Game services in " + engine::GameServices::Shared().Folder());
}

// Clears only the flag; the shared services object is not touched. Until the next configuration
// GetIsSignIn answers false.
void GameServiceManager::Reset() {
    gConfigured = false;
}

// The flag is tested first so that merely asking neither configures the platform nor reaches the
// shared object before it is opened.
bool GameServiceManager::GetIsSignIn() {
    return gConfigured && engine::GameServices::Shared().IsAuthenticated();
}

void GameServiceManager::SignIn(std::function<void(bool)> onComplete) {
    if (Platform().IsAuthenticated()) {
        engine::Log::Info("Already loged in");
        return;
    }
    // The steps run on failure too. RenewalBestScore then returns at its own sign-in check, and
    // RenewalAchievement only rewrites the preferences that are already 1. The best score goes
    // first, so it is submitted before an onComplete that opens the leaderboard.
    Platform().Authenticate([onComplete = std::move(onComplete)](bool success) {
        if (GameData::PlayerStat()._bestScore != 0) RenewalBestScore();
        if (onComplete) onComplete(success);
        RenewalAchievement();
        WriteSignInState(success ? Constants::PlayerPrefLogInValue : Constants::PlayerPrefLogOutValue);
    });
}

void GameServiceManager::SignOut() {
    if (!GetIsSignIn()) return;
    Platform().SignOut();
    WriteSignInState(Constants::PlayerPrefLogOutValue);
}

namespace {
// A function-local static is built on first use, so the source can be set or read at any point,
// even during static initialisation.
std::function<std::string()>& BestScoreProof() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

void GameServiceManager::SetBestScoreProof(std::function<std::string()> source) {
    BestScoreProof() = std::move(source);
}

void GameServiceManager::RenewalBestScore() {
    if (!GetIsSignIn()) return;
    // The first pair of parentheses fetches the source and the second calls it. With no source
    // set, the proof is empty text.
    std::string proof = BestScoreProof() ? BestScoreProof()() : std::string();
    Platform().ReportScore(
        Constants::LeaderboardID.Value(), GameData::PlayerStat()._bestScore,
        [](bool ok) { engine::Log::Info(ok ? "Success Score Renewal" : "Failed Score Renewal"); },
        std::move(proof));
}

void GameServiceManager::GetLeaderBoard() {
    if (GetIsSignIn()) {
        Platform().ShowLeaderboard(Constants::LeaderboardID.Value());
        return;
    }
    // After a successful sign-in the function calls itself, and this time takes the signed-in
    // branch above.
    SignIn([](bool success) {
        if (success) GetLeaderBoard();
    });
}

void GameServiceManager::GetAchievementBoard() {
    if (GetIsSignIn()) {
        Platform().ShowAchievements();
        return;
    }
    SignIn([](bool success) {
        if (success) GetAchievementBoard();
    });
}

// Keys never written read as 0 and are skipped. Grant stores the 1 again and then reports, so
// repeating this leaves the device's record unchanged.
void GameServiceManager::RenewalAchievement() {
    for (const Achievement* a : kAll)
        if (Prefs().GetInt(a->preferenceKey, 0) == 1) Grant(*a);
}

void GameServiceManager::Grant(const Achievement& a) {
    // The record is written before the sign-in check: placed after it, an achievement earned while
    // signed out would be lost, since RenewalAchievement finds it only by this key.
    const bool written = Prefs().SetInt(a.preferenceKey, 1);
    if (!(Prefs().Save() && written))
        engine::Log::Error("GameServiceManager: " + std::string(a.preferenceKey) + " did not reach the disk");
    if (!GetIsSignIn()) return;
    // Copied out so that the callback holds two pointers and no reference to the entry.
    const char* success = a.success;
    const char* failure = a.failure;
    Platform().ReportProgress(a.id.Value(), 100.0,
                              [success, failure](bool ok) { engine::Log::Info(ok ? success : failure); });
}

// This function and the six after it differ only in the entry they pass to Grant.
void GameServiceManager::GetAchievement_FirstTravel() {
    Grant(kFirstTravel);
}
void GameServiceManager::GetAchievement_CoinRoad() {
    Grant(kCoinRoad);
}
void GameServiceManager::GetAchievement_FirstSeed() {
    Grant(kFirstSeed);
}
void GameServiceManager::GetAchievement_CollectMaster() {
    Grant(kCollectMaster);
}
void GameServiceManager::GetAchievement_BossToad() {
    Grant(kToad);
}
void GameServiceManager::GetAchievement_BossBeetle() {
    Grant(kBeetle);
}
void GameServiceManager::GetAchievement_BossSpider() {
    Grant(kSpider);
}

}  // namespace brisvane
