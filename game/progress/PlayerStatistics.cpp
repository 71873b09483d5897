/*
 * Stores the number of owned costumes and, from 30 upward, asks for the collection achievement as
 * long as its stored preference reads 0.
 */
#include "game/progress/PlayerStatistics.h"

#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/progress/GameServiceManager.h"

namespace brisvane {

void PlayerStatistics::SetCostumeNum(std::int32_t value) {
    _costumeNum = value;
    if (value >= 30 &&
        engine::Preferences::Shared().GetInt(Constants::PlayerprefAchievement_CollectMaster, 0) == 0)
        GameServiceManager::GetAchievement_CollectMaster();
}

}  // namespace brisvane
