#include "game/progress/GameServiceManager.h"

#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"

namespace brisvane {

bool GameServiceManager::GetIsSignIn() {
    return false;
}

void GameServiceManager::Record(std::string_view preferenceKey) {
    auto& prefs = engine::Preferences::Shared();
    prefs.SetInt(preferenceKey, 1);
    prefs.Save();
}

void GameServiceManager::GetAchievement_FirstTravel() {
    Record(Constants::PlayerprefAchievement_FirstTravel);
}
void GameServiceManager::GetAchievement_CoinRoad() {
    Record(Constants::PlayerprefAchievement_CoinRoad);
}
void GameServiceManager::GetAchievement_FirstSeed() {
    Record(Constants::PlayerprefAchievement_FirstSeed);
}
void GameServiceManager::GetAchievement_CollectMaster() {
    Record(Constants::PlayerprefAchievement_CollectMaster);
}
void GameServiceManager::GetAchievement_BossToad() {
    Record(Constants::PlayerprefAchievement_Toad);
}
void GameServiceManager::GetAchievement_BossBeetle() {
    Record(Constants::PlayerprefAchievement_Beetle);
}
void GameServiceManager::GetAchievement_BossSpider() {
    Record(Constants::PlayerprefAchievement_Spider);
}

}  // namespace brisvane
