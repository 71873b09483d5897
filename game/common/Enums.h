#pragma once
// The enumerations the whole game shares. The numbers are fixed: the stored player record carries costume,
// costume grade and review moment as their numbers, and tables are indexed by chapter and costume.

#include <cstdint>

namespace brisvane {

// Holder of the shared enumerations (never instantiated).
struct Enums {
    Enums() = delete;

    // What a block is.
    enum class BLOCK_TYPE : std::int32_t { StartBlock = 0, NormalBlock = 1, BossBlock = 2, ConnectBlock = 3 };

    // What a block carries.
    enum class BLOCK_ITEM : std::int32_t { None = 0, BlockCoin = 1, BlockHeart = 2, BlockMonster = 3 };

    // Kind of monster; None is a scripted boss figure that only jumps along blocks.
    enum class MONSTER_TYPE : std::int32_t { None = 0, NormalMonster = 1, BossMonster = 2 };

    // Chapter of the run; the game plays the first three.
    enum class CHAPTER : std::int32_t { Chapter1 = 0, Chapter2 = 1, Chapter3 = 2, Chapter4 = 3 };

    // The hero's costumes; the value indexes the costume templates. Count is the number of costumes.
    enum class COSTUME : std::int32_t {
        Normal = 0,
        Elf = 1,
        Escort = 2,
        Mermaid = 3,
        Mermaid_Sis = 4,
        Prince = 5,
        Witch = 6,
        King = 7,
        Tailor = 8,
        Princess_Eliza = 9,
        Prince_Swan = 10,
        Archbishop = 11,
        LittleSwan = 12,
        Duckling = 13,
        Duck = 14,
        RedShoes = 15,
        Gerda = 16,
        Kay = 17,
        SnowQueen = 18,
        LittleMatchgirl = 19,
        Matches = 20,
        Snowman = 21,
        Cupid = 22,
        Rabbit = 23,
        Turtle = 24,
        Shepherboy = 25,
        Sheep = 26,
        Wolf = 27,
        Ant = 28,
        Grasshopper = 29,
        Talvorn = 30,
        Dolmen = 31,
        PipwenPrincess = 32,
        Count = 33,
    };

    // Grade of a costume; chooses its gacha pool.
    enum class COSTUME_TYPE : std::int32_t { Normal = 0, Rare = 1, Epic = 2 };

    // When the store-review request is next due.
    enum class REVIEW_TIMING : std::int32_t { NONE = 0, FIRST_GACHA_PLAY = 1, BEST_SCORE = 2 };

    // Kind of sign-in.
    enum class LOG_IN_TYPE : std::int32_t { None = 0, SocialLogIn = 1, Guest = 2 };

    // The block run or the timed bonus stage.
    enum class GAME_MODE : std::int32_t { NormalMode = 0, BonusMode = 1 };
};

}  // namespace brisvane
