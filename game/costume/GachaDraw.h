#pragma once
// The gacha's draw: a tier by a roll over a reshuffled table of 0 to 99 (75 Normal, 22 Rare, 3 Epic),
// then one costume of that tier's pool after reshuffling the pool. Every number comes from the game's one
// seeded random source, so a run with a fixed seed draws the same costumes.

#include <array>
#include <vector>

#include "game/common/Enums.h"
#include "game/progress/PlayerStatistics.h"

namespace brisvane {

class GachaDraw {
public:
    struct Result {
        Enums::COSTUME costume = Enums::COSTUME::Normal;
        Enums::COSTUME_TYPE tier = Enums::COSTUME_TYPE::Normal;
    };

    // The table holds 0 to 99 in order; the pools are empty until built.
    GachaDraw();

    // Puts each costume 1 to 32 that is neither conditional nor one of the three owned from the start
    // (Escort, Mermaid, King) into the pool of its grade, in ascending order.
    void BuildPools(const PlayerStatistics::CostumeMap& costumes);

    // One draw. The pools keep their contents but are reordered. An empty pool (a damaged record) hands
    // the draw to the next tier that has costumes; with none at all the Normal costume comes out.
    Result Draw();

    const std::vector<Enums::COSTUME>& Pool(Enums::COSTUME_TYPE tier) const;
    const std::array<int, 100>& RandomTypeArray() const { return randomTypeArray; }

    // The tier of a roll of 0 to 99.
    static Enums::COSTUME_TYPE TierOf(int roll);

private:
    std::array<int, 100> randomTypeArray{};
    std::vector<Enums::COSTUME> gachaNormalList, gachaRareList, gachaEpicList;
};

}  // namespace brisvane
