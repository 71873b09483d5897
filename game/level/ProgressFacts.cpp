#include "game/level/ChainRules.h"
#include "game/progress/GameData.h"

namespace brisvane {

ProgressFacts ProgressFacts::Read() {
    const PlayerStatistics& record = GameData::PlayerStat();
    return {GameData::GetDifficultyLevel(), record._isCH1Clear, record._isCH2Clear, record._isCH3Clear};
}

}  // namespace brisvane
