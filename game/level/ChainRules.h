#pragma once
// The level generator's tables: which templates and gaps a chapter may use, the item shares of a
// block, the boss count, and where a new block goes relative to the block before it. Plain values
// only, so that every rule can be checked without a scene.

#include "engine/core/Math.h"
#include "game/common/Constants.h"
#include "game/common/Enums.h"

namespace brisvane {

// What the level's choices depend on besides the chapter: the stored difficulty level and the
// chapter-clear flags of the player record.
struct ProgressFacts {
    int difficultyLevel = 0;
    bool ch1Clear = false;
    bool ch2Clear = false;
    bool ch3Clear = false;

    // The current values from the player record and the preferences.
    static ProgressFacts Read();
    // Average score of the booked runs: "ScoreTotal" / "PlayCount" in whole numbers, 0 before any run.
    static float AverageScore();
};

// Which part of a chain a block is drawn for: the first blocks of a chapter, or those added later.
enum class ChainPart { Initial, Extension };

// A no-repeat draw's range, min included and max excluded.
struct DrawRange {
    int min = 0;
    int max = 0;
    bool operator==(const DrawRange&) const = default;
};

// The four shares a block draws its contents with.
struct ItemRates {
    float basic = 0;
    float coin = 0;
    float heart = 0;
    float monster = 0;
};

// Where a new block goes and which way the course turned to reach it.
struct Placement {
    engine::Vec3 position{0};
    // true when the block lies on the -X side of its reference, false on the +Z side.
    bool direction = false;
};

class ChainRules {
public:
    // Range of the distance roll; empty (no draw, index 0) for Chapter4.
    static DrawRange DistanceRange(Enums::CHAPTER chapter, const ProgressFacts& facts);
    // Range of the template draw for a chapter with count templates; part says which blocks it is for.
    static DrawRange TemplateRange(Enums::CHAPTER chapter, const ProgressFacts& facts, int count,
                                   ChainPart part);
    // Gap between the facing edges of a new block and its reference.
    static float Gap(Enums::BLOCK_TYPE createdType, int distanceRoll);
    // The chapter's item shares; false for Chapter4, whose blocks keep their template's shares.
    static bool Rates(Enums::CHAPTER chapter, const ProgressFacts& facts, ItemRates& out);
    // Created-block count at which the boss block comes; Chapter4 keeps current.
    static int BossBlockCount(Enums::CHAPTER chapter, const ProgressFacts& facts, float averageScore,
                              int current);

    // One turn decision from the turn roll and the two turn counters: true for a side step (-X),
    // false for a forward step (+Z).
    static bool NextStepIsSide(int turnRoll, int& directionX, int& directionZ);
    // Position of a new block from its reference block's position and box sizes. Block 0 always goes
    // straight ahead with a gap of 5 and leaves the counters alone.
    static Placement Place(const engine::Vec3& refPosition, const engine::Vec3& refSize,
                           const engine::Vec3& createdSize, float gap, int index, int turnRoll,
                           int& directionX, int& directionZ);

    // Gap of the first block of a chain to its start platform.
    static constexpr float kFirstBlockGap = 5.0f;
    // Gaps before a boss block and before a start platform.
    static constexpr float kBossBlockGap = 8.0f;
    static constexpr float kStartBlockGap = 5.0f;
    // Range of the turn roll.
    static constexpr DrawRange kTurnRange{0, 100};
};

}  // namespace brisvane
