/*
 * Picks a random costume in two stages, grade first and costume second. BuildPools must run before
 * Draw, because it sorts the drawable costumes into one list per grade. Draw then turns a roll
 * into a grade with TierOf and takes an entry from the matching list. Owned costumes stay in the
 * lists, so duplicates can come up.
 */
#include "game/costume/GachaDraw.h"

#include <numeric>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/common/Constants.h"

namespace brisvane {

GachaDraw::GachaDraw() {
    std::iota(randomTypeArray.begin(), randomTypeArray.end(), 0);
    // Room for all 32 candidates, so no pool reallocates while it is filled, even if every costume
    // had the same grade.
    gachaNormalList.reserve(32);
    gachaRareList.reserve(32);
    gachaEpicList.reserve(32);
}

void GachaDraw::BuildPools(const PlayerStatistics::CostumeMap& costumes) {
    // Emptied first, so building again does not enter a costume twice and raise its odds.
    gachaNormalList.clear();
    gachaRareList.clear();
    gachaEpicList.clear();
    for (int value = 1; value < static_cast<int>(Enums::COSTUME::Count); ++value) {
        const auto costume = static_cast<Enums::COSTUME>(value);
        if (costume == Enums::COSTUME::Escort || costume == Enums::COSTUME::Mermaid ||
            costume == Enums::COSTUME::King)
            continue;
        const PlayerStatistics::CostumeInfo* info = costumes.Find(costume);
        // A costume without a record has no known grade and cannot be drawn.
        if (!info || info->isConditionalCostume) continue;
        switch (info->costumeType) {
            case Enums::COSTUME_TYPE::Normal:
                gachaNormalList.push_back(costume);
                break;
            case Enums::COSTUME_TYPE::Rare:
                gachaRareList.push_back(costume);
                break;
            case Enums::COSTUME_TYPE::Epic:
                gachaEpicList.push_back(costume);
                break;
        }
    }
}

// With the 75/22/3 split, rolls 0 to 74 are Normal, 75 to 96 Rare and 97 to 99 Epic.
Enums::COSTUME_TYPE GachaDraw::TierOf(int roll) {
    if (roll < Constants::NormalCostumeGachaProbability) return Enums::COSTUME_TYPE::Normal;
    if (roll < Constants::NormalCostumeGachaProbability + Constants::RareCostumeGachaProbability)
        return Enums::COSTUME_TYPE::Rare;
    return Enums::COSTUME_TYPE::Epic;
}

const std::vector<Enums::COSTUME>& GachaDraw::Pool(Enums::COSTUME_TYPE tier) const {
    switch (tier) {
        case Enums::COSTUME_TYPE::Rare:
            return gachaRareList;
        case Enums::COSTUME_TYPE::Epic:
            return gachaEpicList;
        default:
            return gachaNormalList;
    }
}

GachaDraw::Result GachaDraw::Draw() {
    const int n = static_cast<int>(randomTypeArray.size());
    for (int i = 0; i < n; ++i) {
        // Takes a random number for every slot, even when nothing is swapped. Adding or dropping a
        // call would change what a fixed seed draws.
        const int j = engine::Random::Range(0, n);
        if (j != i) std::swap(randomTypeArray[i], randomTypeArray[j]);
    }
    const int roll = randomTypeArray[engine::Random::Range(0, n)];

    Result result;
    result.tier = TierOf(roll);
    for (int step = 0; step < 3; ++step) {
        // Same mapping as Pool, but writable because the list is reordered; keep the two in step.
        std::vector<Enums::COSTUME>& pool = result.tier == Enums::COSTUME_TYPE::Rare   ? gachaRareList
                                            : result.tier == Enums::COSTUME_TYPE::Epic ? gachaEpicList
                                                                                       : gachaNormalList;
        if (!pool.empty()) {
            const int size = static_cast<int>(pool.size());
            for (int p = 0; p < size; ++p) std::swap(pool[p], pool[engine::Random::Range(0, size)]);
            result.costume = pool[engine::Random::Range(0, size)];
            return result;
        }
        // Wraps by the enum's numbers: from 2 it goes to 0, then 1, so three steps try each grade
        // once.
        result.tier = static_cast<Enums::COSTUME_TYPE>((static_cast<int>(result.tier) + 1) % 3);
    }
    engine::Log::Error("Gacha: every pool is empty; the draw gives the Normal costume");
    // After three steps the tier is back at the rolled one, perhaps Epic, so both fields are reset
    // to match the Normal costume.
    result = {};
    return result;
}

}  // namespace brisvane
