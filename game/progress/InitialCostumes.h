#pragma once
// The costume table of a new record, by costume value: what a fresh record is built from and what a stored
// record missing an entry is filled from.

#include <cstddef>
#include <iterator>

#include "game/common/Enums.h"

namespace brisvane {

// One costume's entry in a new record.
struct InitialCostume {
    Enums::COSTUME_TYPE type;
    bool unlocked;
    bool conditional;
};

inline constexpr InitialCostume kInitialCostumes[] = {
    {Enums::COSTUME_TYPE::Normal, true, false},   // 0 Normal
    {Enums::COSTUME_TYPE::Normal, false, false},  // 1 Elf
    {Enums::COSTUME_TYPE::Rare, true, false},     // 2 Escort
    {Enums::COSTUME_TYPE::Epic, true, false},     // 3 Mermaid
    {Enums::COSTUME_TYPE::Rare, false, false},    // 4 Mermaid_Sis
    {Enums::COSTUME_TYPE::Normal, false, false},  // 5 Prince
    {Enums::COSTUME_TYPE::Epic, false, false},    // 6 Witch
    {Enums::COSTUME_TYPE::Rare, true, false},     // 7 King
    {Enums::COSTUME_TYPE::Normal, false, false},  // 8 Tailor
    {Enums::COSTUME_TYPE::Normal, false, false},  // 9 Princess_Eliza
    {Enums::COSTUME_TYPE::Rare, false, false},    // 10 Prince_Swan
    {Enums::COSTUME_TYPE::Normal, false, false},  // 11 Archbishop
    {Enums::COSTUME_TYPE::Rare, false, false},    // 12 LittleSwan
    {Enums::COSTUME_TYPE::Normal, false, false},  // 13 Duckling
    {Enums::COSTUME_TYPE::Normal, false, false},  // 14 Duck
    {Enums::COSTUME_TYPE::Epic, false, false},    // 15 RedShoes
    {Enums::COSTUME_TYPE::Normal, false, false},  // 16 Gerda
    {Enums::COSTUME_TYPE::Rare, false, false},    // 17 Kay
    {Enums::COSTUME_TYPE::Epic, false, false},    // 18 SnowQueen
    {Enums::COSTUME_TYPE::Normal, false, false},  // 19 LittleMatchgirl
    {Enums::COSTUME_TYPE::Epic, false, false},    // 20 Matches
    {Enums::COSTUME_TYPE::Normal, false, false},  // 21 Snowman
    {Enums::COSTUME_TYPE::Rare, false, false},    // 22 Cupid
    {Enums::COSTUME_TYPE::Normal, false, false},  // 23 Rabbit
    {Enums::COSTUME_TYPE::Normal, false, false},  // 24 Turtle
    {Enums::COSTUME_TYPE::Rare, false, false},    // 25 Shepherboy
    {Enums::COSTUME_TYPE::Normal, false, false},  // 26 Sheep
    {Enums::COSTUME_TYPE::Normal, false, false},  // 27 Wolf
    {Enums::COSTUME_TYPE::Normal, false, false},  // 28 Ant
    {Enums::COSTUME_TYPE::Rare, false, false},    // 29 Grasshopper
    {Enums::COSTUME_TYPE::Normal, false, true},   // 30 Talvorn
    {Enums::COSTUME_TYPE::Normal, false, true},   // 31 Dolmen
    {Enums::COSTUME_TYPE::Epic, false, true},     // 32 PipwenPrincess
};
static_assert(std::size(kInitialCostumes) == static_cast<std::size_t>(Enums::COSTUME::Count));

// The entry a new record has for costume (a value 0..32).
constexpr const InitialCostume& InitialCostumeOf(Enums::COSTUME costume) {
    return kInitialCostumes[static_cast<std::size_t>(costume)];
}

}  // namespace brisvane
