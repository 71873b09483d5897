/*
 * Answers the level generator's questions by table and arithmetic, without drawing any random
 * number itself: the caller rolls within the ranges given here and passes the rolls back in. Place
 * relies on NextStepIsSide, whose two counters belong to the caller and must be carried from block
 * to block. In the range and share tables a difficulty level of 1 or more outranks the clear
 * flags.
 */
#include "game/level/ChainRules.h"

#include <algorithm>
#include <cmath>

namespace brisvane {

using CHAPTER = Enums::CHAPTER;
using BLOCK_TYPE = Enums::BLOCK_TYPE;

DrawRange ChainRules::DistanceRange(CHAPTER chapter, const ProgressFacts& f) {
    const bool hard = f.difficultyLevel >= 1;
    switch (chapter) {
        case CHAPTER::Chapter1:
            if (hard) return {3, 15};
            if (f.ch1Clear && !f.ch2Clear) return {3, 13};
            if (f.ch1Clear && f.ch2Clear) return {4, 14};
            return {0, 10};
        case CHAPTER::Chapter2:
            if (hard) return {3, 20};
            return f.ch2Clear ? DrawRange{4, 14} : DrawRange{3, 13};
        case CHAPTER::Chapter3:
            return hard ? DrawRange{4, 20} : DrawRange{4, 14};
        default:
            return {0, 0};
    }
}

DrawRange ChainRules::TemplateRange(CHAPTER chapter, const ProgressFacts& f, int n, ChainPart part) {
    const bool initial = part == ChainPart::Initial;
    const bool hard = f.difficultyLevel >= 1;
    // The windows are cut from a list of n templates, some counted from its front and some from
    // its end. With n = 42, a first run of Chapter1 draws from 28 to 41, and one with only
    // Chapter1 cleared from 7 to 27.
    DrawRange r{0, n};
    switch (chapter) {
        case CHAPTER::Chapter1:
            if (hard)
                r = {14, n};
            else if (f.ch1Clear && !f.ch2Clear)
                r = {7, n - 14};
            else if (f.ch1Clear && f.ch2Clear)
                r = {0, n - 29};
            else
                r = {28, n};
            break;
        case CHAPTER::Chapter2:
            if (hard)
                r = initial ? DrawRange{0, n} : DrawRange{9, n};
            else if (f.ch2Clear)
                r = {0, n - 14};
            else
                r = initial ? DrawRange{14, n} : DrawRange{7, n};
            break;
        case CHAPTER::Chapter3:
            r = {0, n - 14};
            break;
        default:
            break;
    }
    // A list shorter than the designers' minimum would give an empty or out-of-range window; the
    // whole list is the only safe choice then.
    r.max = std::min(r.max, n);
    r.min = std::max(r.min, 0);
    // With n = 20 the window {28, n} becomes {28, 20}, which is empty, so {0, 20} is returned. A
    // count of zero or less gives {0, 0}.
    if (r.min >= r.max) r = {0, std::max(n, 0)};
    return r;
}

float ChainRules::Gap(BLOCK_TYPE createdType, int distanceRoll) {
    if (createdType == BLOCK_TYPE::BossBlock) return kBossBlockGap;
    if (createdType == BLOCK_TYPE::StartBlock) return kStartBlockGap;
    const int last = static_cast<int>(std::size(Constants::_blockDistances)) - 1;
    // The roll is an index into the distance table, not a distance; clamping keeps a range wider
    // than the table on its last entry.
    return Constants::_blockDistances[std::clamp(distanceRoll, 0, last)];
}

bool ChainRules::Rates(CHAPTER chapter, const ProgressFacts& f, ItemRates& out) {
    const bool hard = f.difficultyLevel >= 1;
    // Coins always take a tenth; what hearts give up goes to plain blocks.
    const ItemRates hardRates{0.89f, 0.1f, 0.01f, 0.45f};
    // Basic, coin and heart add up to 1 in each row, while monster is a separate share outside
    // that sum. Keep the sum when changing a row.
    switch (chapter) {
        case CHAPTER::Chapter1:
            if (hard)
                out = hardRates;
            else if (f.ch1Clear)
                out = {0.87f, 0.1f, 0.03f, 0.25f};
            else
                out = {0.85f, 0.1f, 0.05f, 0.15f};
            return true;
        case CHAPTER::Chapter2:
            out = hard ? hardRates : ItemRates{0.87f, 0.1f, 0.03f, 0.25f};
            return true;
        case CHAPTER::Chapter3:
            out = hard ? hardRates : ItemRates{0.89f, 0.1f, 0.01f, 0.35f};
            return true;
        default:
            return false;
    }
}

int ChainRules::BossBlockCount(CHAPTER chapter, const ProgressFacts& f, float averageScore, int current) {
    // Per cent of the average score that a cleared chapter's boss count may reach; kept in whole
    // per cent so that 20 x 45 % is exactly 9 and not 8.999...
    int percent = 0;
    bool cleared = false;
    switch (chapter) {
        case CHAPTER::Chapter1:
            percent = 45;
            cleared = f.ch1Clear;
            break;
        case CHAPTER::Chapter2:
            percent = 65;
            cleared = f.ch2Clear;
            break;
        case CHAPTER::Chapter3:
            percent = 85;
            cleared = f.ch3Clear;
            break;
        default:
            return current;
    }
    const int base = Constants::_bossBlockCount[static_cast<int>(chapter)];
    if (!cleared) return base;
    // Rounded down: an average of 30 at 65 % is 19.5 and gives 19. The base count stays the lower
    // limit, so a poor average never brings the boss sooner.
    const int candidate = static_cast<int>(std::floor(static_cast<double>(averageScore) * percent / 100.0));
    return std::max(base, candidate);
}

// Even rolls alternate side and forward through directionX, odd rolls forward and side through
// directionZ. From counters 0, 0 the rolls 4, 8, 3, 5 give side, forward, forward, side. With
// counters starting at 0 or 1, no more than two steps in a row go the same way.
bool ChainRules::NextStepIsSide(int turnRoll, int& directionX, int& directionZ) {
    if (turnRoll % 2 == 0) {
        if (directionX == 1) {
            directionX = 0;
            return false;
        }
        directionX += 1;
        return true;
    }
    if (directionZ == 1) {
        directionZ = 0;
        return true;
    }
    directionZ += 1;
    return false;
}

Placement ChainRules::Place(const engine::Vec3& p, const engine::Vec3& refSize, const engine::Vec3& size,
                            float gap, int index, int turnRoll, int& directionX, int& directionZ) {
    if (index == 0) return {{p.x, p.y, p.z + refSize.z / 2 + size.z / 2 + kFirstBlockGap}, false};
    if (NextStepIsSide(turnRoll, directionX, directionZ))
        return {{p.x - gap - refSize.x / 2 - size.x / 2, p.y, p.z}, true};
    // Positions are box centres, so half of each box is added to the gap: depths 4 and 2 with a
    // gap of 3 put the centres 3 + 2 + 1 = 6 apart.
    return {{p.x, p.y, p.z + gap + refSize.z / 2 + size.z / 2}, false};
}

}  // namespace brisvane
