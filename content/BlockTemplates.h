#pragma once
// The chapters' block templates: floating platforms built from primitives, each with its flat top,
// box volume, spring animation, coin, heart and two figures of the chapter's monster. Registered as prefabs
// under "Prefabs/Blocks/Chapter<n>/<name>", in the designers' order: small (hard) first, large (easy) last.

#include <string>
#include <vector>

namespace brisvane::content {

// Outline of a platform.
enum class BlockShape {
    Square,     // grass slab on a square body with a tapered underside
    Round,      // round island with a cone of earth below
    LilyPad,    // thin pad on a stem that reaches down to the lake
    Hexagon,    // six-sided slab on a round body
    Stone,      // flat top on a rounded boulder
    Stepped,    // square top over narrowing tiers
    Mesa,       // square top on banded rock
    RoundMesa,  // round top on banded rock
    Pillar,     // wide top on a narrow column
    Stump,      // tree stump with a ring on top
    Toadstool,  // moss top on a mushroom cap and stem
};

// A small ornament at the back-left edge of the top (never at the centre).
enum class BlockDecor { None, Flowers, Reeds, Bush, Rocks, Cactus, Boulder, Mushrooms, Lantern, Fern };

// One template: outline, footprint (X by Z, 2 to 5 units), body height below the flat top, ornament,
// and the item shares the block starts with.
struct BlockTemplate {
    const char* name = "Block";
    int chapter = 0;
    BlockShape shape = BlockShape::Square;
    float width = 4.0f;
    float depth = 4.0f;
    float height = 2.0f;
    BlockDecor decor = BlockDecor::None;
    float basicBlockRate = 0.85f;
    float coinBlockRate = 0.1f;
    float heartBlockRate = 0.05f;
    float monsterBlockRate = 0.15f;
};

// The templates of a chapter (0 to 2), in list order.
const std::vector<BlockTemplate>& ChapterBlockTemplates(int chapter);
// Their prefab paths, in the same order.
std::vector<std::string> ChapterBlockPaths(int chapter);
// Registers every block template as a prefab.
void RegisterBlockTemplates();

}  // namespace brisvane::content
