#pragma once
// The player record: costume, costume table, scores, bonus progress, chapter clears, coins and the review
// moment. One shared instance lives in GameData; every change to it ends with the standard save.

#include <cstdint>

#include "game/common/Enums.h"
#include "game/progress/RuntimeDictionary.h"

namespace brisvane {

// The serialisable player record. Fields in declaration order, which is also their stored order.
class PlayerStatistics {
public:
    // One costume's entry: owned or not, its grade, and whether only a condition can earn it.
    class CostumeInfo {
    public:
        CostumeInfo() = default;
        // Stores the grade and the two flags.
        CostumeInfo(Enums::COSTUME_TYPE type, bool isUnlock, bool isConditional)
            : isUnlockCostume(isUnlock), costumeType(type), isConditionalCostume(isConditional) {}

        bool isUnlockCostume = false;
        Enums::COSTUME_TYPE costumeType = Enums::COSTUME_TYPE::Normal;
        bool isConditionalCostume = false;

        bool operator==(const CostumeInfo&) const = default;
    };
    // Costume value to its entry, one for each costume 0..32 once built.
    using CostumeMap = RuntimeDictionary<Enums::COSTUME, CostumeInfo>;

    // Costume the hero wears.
    Enums::COSTUME _currentCostume = Enums::COSTUME::Normal;
    // The costume table (empty in a new record).
    CostumeMap _costume;
    // Best run score.
    std::int32_t _bestScore = 0;
    // Index into the bonus-stage thresholds.
    std::int32_t _bonusLevel = 0;
    // Landings gathered toward the next bonus stage.
    std::int32_t _bonusScore = 0;

    // Number of owned costumes.
    std::int32_t CostumeNum() const { return _costumeNum; }
    // Stores the number; at 30 or more, while "Achievement_CollectMaster" reads 0, earns that achievement.
    // Does not save the record.
    void SetCostumeNum(std::int32_t value);

private:
    friend class PlayerStatisticsFormat;
    std::int32_t _costumeNum = 0;

public:
    // Chapter bosses defeated at least once.
    bool _isCH1Clear = false;
    bool _isCH2Clear = false;
    bool _isCH3Clear = false;
    // Coin balance.
    std::int32_t _coin = 0;
    // When the store-review request is next due.
    Enums::REVIEW_TIMING _reviewTiming = Enums::REVIEW_TIMING::NONE;

    bool operator==(const PlayerStatistics&) const = default;
};

}  // namespace brisvane
