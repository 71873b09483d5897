/*
 * Gathers the stored difficulty level and chapter flags into one value and works out the average
 * score per play.
 */
#include "game/level/ChainRules.h"
#include "game/level/HeroFacts.h"
#include "game/progress/GameData.h"

namespace brisvane {

ProgressFacts ProgressFacts::Read() {
    const PlayerStatistics& record = GameData::PlayerStat();
    return {GameData::GetDifficultyLevel(), record._isCH1Clear, record._isCH2Clear, record._isCH3Clear};
}

float ProgressFacts::AverageScore() {
    const int playCount = GameData::GetPlayCount();
    // No plays yet: this avoids a division by zero.
    if (playCount == 0) return 0;
    return static_cast<float>(GameData::GetScoreTotal() / playCount);
}

HeroFacts* HeroFacts::_current = nullptr;

}  // namespace brisvane
