// The floor under a long course the bot plays (600 blocks here, which a sanitised build plays in about
// twenty seconds; the floor's own suite walks 2,000): links stay symmetric and neighbours one tile apart
// after every frame, and the reserve feeds the growth once the floor has spread.

#include <gtest/gtest.h>

#include <cmath>

#include "GameSceneFixture.h"
#include "game/level/FloorTileManager.h"

namespace brisvane::test {
namespace {

using Dir = FloorTileController::Direction;

// A fault in the links or positions of the tiles in use, or an empty text.
std::string FloorFault(const FloorTileManager& floor) {
    const struct {
        Dir dir, back;
        float dx, dz;
    } links[] = {{Dir::Upper, Dir::Bottom, 0, 54}, {Dir::Left, Dir::Right, -54, 0}};
    for (const auto& ref : floor.GetFloorTiles()) {
        const FloorTileController* tile = ref.Get();
        if (!tile) return "a destroyed tile in use";
        const engine::Vec3 p = tile->Owner()->GetTransform().LocalPosition();
        for (const auto& l : links) {
            const FloorTileController* n = tile->GetNearbyTile(l.dir);
            if (!n) continue;
            if (n->GetNearbyTile(l.back) != tile) return tile->Owner()->Name() + ": a one-way link";
            const engine::Vec3 q = n->Owner()->GetTransform().LocalPosition();
            if (std::abs(q.x - p.x - l.dx) > 1e-3f || std::abs(q.z - p.z - l.dz) > 1e-3f)
                return tile->Owner()->Name() + ": a neighbour not one tile away";
        }
    }
    return "";
}

TEST(FloorUnderTheCourse, StaysLinkedOverSixHundredBlocksOfAutoplay) {
    PlayDriver::Options options;
    options.autoplay = 1.0f;
    options.seed = 7;
    PlayDriver driver(options);
    GameSceneRun run(7, true, &driver);
    const FloorTileManager* floor = FloorTileManager::_sharedInstance;
    ASSERT_NE(floor, nullptr);

    int warm = -1;
    for (int frame = 0; frame < 200000 && run.Hero().GetLandingCount() < 600; ++frame) {
        run.Frames(1);
        const std::string fault = FloorFault(*floor);
        ASSERT_EQ(fault, "") << "frame " << frame << ", landing " << run.Hero().GetLandingCount();
        if (warm < 0 && run.Hero().GetLandingCount() >= 200) warm = floor->GetCreatedTileCount();
    }
    EXPECT_GE(run.Hero().GetLandingCount(), 600);
    EXPECT_EQ(floor->GetCreatedTileCount(), warm) << "after warm-up the floor reuses its parked tiles";
}

}  // namespace
}  // namespace brisvane::test
