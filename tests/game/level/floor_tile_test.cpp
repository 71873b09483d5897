// The endless floor: the start grid, growth toward the course, parking and reuse, and the looks.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "HeadlessApp.h"
#include "content/FloorTiles.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/FloorTileManager.h"

namespace brisvane::test {
namespace {

using Dir = FloorTileController::Direction;
using engine::Vec3;

class FloorTileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content::RegisterFloorTile(); }

    void SetUp() override {
        _target = _app.ActiveScene().CreateObject("FloorTarget");
        content::BuildFloor(_app.ActiveScene(), _target);
        _floor = FloorTileManager::_sharedInstance;
        ASSERT_NE(_floor, nullptr);
    }

    static Vec3 Pos(const FloorTileController* t) { return t->Owner()->GetTransform().Position(); }

    // Links are symmetric, neighbours stand one tile apart, and parked tiles are hidden and unlinked.
    void ExpectConsistent() const {
        const struct {
            Dir dir, back;
            Vec3 step;
        } links[] = {{Dir::Upper, Dir::Bottom, {0, 0, 54}},
                     {Dir::Left, Dir::Right, {-54, 0, 0}},
                     {Dir::Right, Dir::Left, {54, 0, 0}},
                     {Dir::Bottom, Dir::Upper, {0, 0, -54}}};
        for (const auto& ref : _floor->GetFloorTiles()) {
            const FloorTileController* tile = ref.Get();
            ASSERT_NE(tile, nullptr);
            for (const auto& l : links) {
                const FloorTileController* n = tile->GetNearbyTile(l.dir);
                if (!n) continue;
                ASSERT_EQ(n->GetNearbyTile(l.back), tile) << tile->Owner()->Name();
                const Vec3 d = Pos(n) - Pos(tile) - l.step;
                ASSERT_LT(std::abs(d.x) + std::abs(d.y) + std::abs(d.z), 1e-3f) << tile->Owner()->Name();
            }
        }
        for (const auto& ref : _floor->GetReserveTiles()) {
            const FloorTileController* tile = ref.Get();
            ASSERT_NE(tile, nullptr);
            EXPECT_FALSE(tile->Owner()->ActiveSelf());
            for (Dir d : {Dir::Upper, Dir::Left, Dir::Right, Dir::Bottom})
                EXPECT_EQ(tile->GetNearbyTile(d), nullptr);
            const Vec3 p = Pos(tile);
            EXPECT_EQ(p, FloorTileManager::kParkedPosition);
        }
    }

    static const engine::Material* Look(const FloorTileController* tile) {
        return tile->Owner()->Find("Surface")->GetComponent<engine::MeshRenderer>()->GetMaterial().get();
    }

    engine::test::HeadlessApp _app{1};
    engine::SceneObject* _target = nullptr;
    FloorTileManager* _floor = nullptr;
};

TEST_F(FloorTileTest, StartsAsAFourByFourGridAroundTheGround) {
    const auto& tiles = _floor->GetFloorTiles();
    ASSERT_EQ(tiles.size(), 16u);
    std::set<std::string> names;
    for (const auto& ref : tiles) {
        const Vec3 p = Pos(ref.Get());
        names.insert(ref->Owner()->Name());
        EXPECT_FLOAT_EQ(p.y, -0.4f);
        for (float c : {p.x, p.z}) EXPECT_TRUE(c == -81 || c == -27 || c == 27 || c == 81) << c;
    }
    EXPECT_TRUE(names.count("Tile_0_0") && names.count("Tile_3_3") && names.count("Tile_1_2"));
    // Tile (1, 2): -27 on X, +27 on Z, with all four neighbours.
    const FloorTileController* t12 = _app.ActiveScene().Find("Tile_1_2")->GetComponent<FloorTileController>();
    EXPECT_EQ(Pos(t12), Vec3(-27, -0.4f, 27));
    EXPECT_EQ(t12->GetNearbyTile(Dir::Left)->Owner()->Name(), "Tile_0_2");
    EXPECT_EQ(t12->GetNearbyTile(Dir::Upper)->Owner()->Name(), "Tile_1_3");
    EXPECT_EQ(
        _app.ActiveScene().Find("Tile_0_0")->GetComponent<FloorTileController>()->GetNearbyTile(Dir::Left),
        nullptr);
    EXPECT_EQ(_target->GetTransform().LocalPosition(), Vec3(0, 1, 0));
    ExpectConsistent();
}

TEST_F(FloorTileTest, GrowsOneRingAFrameAndOnlyMarksTilesThatHaveBothNeighbours) {
    // Around the origin the start grid covers the window: its tiles are only marked.
    _app.Step();
    EXPECT_EQ(_floor->GetFloorTiles().size(), 16u);
    EXPECT_EQ(_floor->GetCreatedTileCount(), 16);
    // A step of one tile toward -X: the -X column enters the window and grows three new tiles in
    // one frame (the fourth lies beyond +60 on Z), and the +X column, now over 114 behind, is parked.
    _target->GetTransform().SetLocalPosition({-54, 1, 0});
    _app.Step();
    EXPECT_EQ(_floor->GetCreatedTileCount(), 19);
    EXPECT_EQ(_floor->GetReserveTiles().size(), 4u);
    EXPECT_EQ(_floor->GetFloorTiles().size(), 15u);
    ExpectConsistent();
    // The new column lies outside the window itself (X -135), so the floor stays as it is.
    _app.Step(10);
    const size_t settled = _floor->GetFloorTiles().size();
    _app.Step(10);
    EXPECT_EQ(_floor->GetFloorTiles().size(), settled) << "a still target stops the growth";
    ExpectConsistent();
}

TEST_F(FloorTileTest, FollowsALongCourseRecyclingTilesFirstInFirstOut) {
    // A course like the game's: mostly +Z with side steps toward -X, 2,000 blocks of about 8 units.
    Vec3 p(0, 1, 0);
    int created = 0;
    for (int block = 0; block < 2000; ++block) {
        if (block % 3 == 2)
            p.x -= 8;
        else
            p.z += 8;
        _target->GetTransform().SetLocalPosition(p);
        _app.Step(2);
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent()) << "block " << block;
        // The window is covered: the target stands over a tile in use.
        if (block == 300) created = _floor->GetCreatedTileCount();
    }
    EXPECT_EQ(_floor->GetCreatedTileCount(), created) << "no tile is made after warm-up";
    EXPECT_LT(_floor->GetFloorTiles().size(), 40u);
    bool under = false;
    for (const auto& ref : _floor->GetFloorTiles()) {
        const Vec3 q = Pos(ref.Get());
        under |= std::abs(q.x - p.x) <= 27 && std::abs(q.z - p.z) <= 27;
    }
    EXPECT_TRUE(under);
}

TEST_F(FloorTileTest, ASettledFloorStillAnswersChangesMadeWhileTheTargetStandsStill) {
    // A still target lets the floor skip its frames; whatever the caller changes meanwhile is still seen.
    const struct {
        const char* change;
        void (*apply)(FloorTileManager&);
        int created;    // tiles made by the next frame
        size_t parked;  // tiles parked by it
    } cases[] = {
        {"a new one-tile floor grows a tile toward -X and one toward +Z",
         [](FloorTileManager& f) {
             f.GenerateFloor(1, 1, {0, -0.4f, 0});
         },
         3, 0},
        {"the floor moved under it grows the column now inside and parks the one behind",
         [](FloorTileManager& f) {
             f.Owner()->GetTransform().SetPosition({54, 0, 0});
         },
         3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        _floor->Owner()->GetTransform().SetPosition({0, 0, 0});
        _floor->GenerateFloor(4, 4, {0, -0.4f, 0});
        _app.Step(5);
        const int before = _floor->GetCreatedTileCount();
        const size_t parked = _floor->GetReserveTiles().size();
        c.apply(*_floor);
        _app.Step();
        EXPECT_EQ(_floor->GetCreatedTileCount() - before, c.created);
        EXPECT_EQ(_floor->GetReserveTiles().size() - parked, c.parked);
    }
}

TEST_F(FloorTileTest, RemovedTilesAreReusedInTheOrderTheyWereParked) {
    auto& tiles = _floor->GetFloorTiles();
    FloorTileController* a = tiles[0].Get();
    FloorTileController* b = tiles[5].Get();
    _floor->RemoveFloorTile(a);
    _floor->RemoveFloorTile(b);
    ASSERT_EQ(_floor->GetReserveTiles().size(), 2u);
    EXPECT_EQ(_floor->GetReserveTiles()[0].Get(), a);
    ExpectConsistent();
    // Tile_0_0's removal leaves Tile_1_0 without a Left neighbour; the next frame grows it from a.
    _app.Step();
    EXPECT_TRUE(a->Owner()->ActiveSelf());
    EXPECT_EQ(_floor->GetReserveTiles().size(), 0u);
    ExpectConsistent();
}

TEST_F(FloorTileTest, LooksChangeForTilesInUseAndParkedAsAsked) {
    FloorTileController* parked = _floor->GetFloorTiles()[0].Get();
    FloorTileController* inUse = _floor->GetFloorTiles()[5].Get();
    const engine::Material* water = Look(inUse);
    _floor->RemoveFloorTile(parked);

    _floor->SetMaterialReserveFloors(Enums::CHAPTER::Chapter2);
    EXPECT_NE(Look(parked), water);
    EXPECT_EQ(Look(inUse), water) << "tiles in use keep their look until SetTexture";
    EXPECT_TRUE(inUse->Owner()->Find("Ripples")->ActiveSelf());

    _floor->SetTexture(Enums::CHAPTER::Chapter3);
    EXPECT_EQ(Look(inUse), Look(parked)) << "SetTexture reaches the parked tiles too";
    EXPECT_FALSE(inUse->Owner()->Find("Ripples")->ActiveSelf()) << "only water ripples";

    _floor->SetTexture(Enums::CHAPTER::Chapter4);
    EXPECT_EQ(Look(inUse), water) << "the lap after chapter 3 is back on the lake";
    EXPECT_TRUE(inUse->Owner()->Find("Ripples")->ActiveSelf());
}

}  // namespace
}  // namespace brisvane::test
