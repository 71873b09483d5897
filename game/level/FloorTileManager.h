#pragma once
// The endless floor under the course: a small grid of square tiles around a followed point that
// grows toward -X and +Z one ring a frame, parks tiles left far behind and reuses them first in,
// first out, and gives every tile the look of a chapter.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/common/Enums.h"
#include "game/level/FloorTileController.h"

namespace brisvane {

class FloorTileManager : public engine::Component {
public:
    using Direction = FloorTileController::Direction;
    using TileRef = engine::Ref<FloorTileController>;

    // Half size of the window in which tiles are grown.
    static constexpr float cullingDistanceX = 60.0f;
    static constexpr float cullingDistanceZ = 60.0f;
    // Edge length of a tile.
    static constexpr float tileSizeX = 54.0f;
    static constexpr float tileSizeZ = 54.0f;
    // Where parked tiles wait.
    static constexpr engine::Vec3 kParkedPosition{100.0f, 0.0f, 0.0f};

    // What the scene wires in: the followed point and the tile template (its root carries a
    // FloorTileController).
    struct SceneLinks {
        engine::Ref<engine::SceneObject> target;
        engine::Prefab tileTemplate;
    };

    // The floor of the game scene, or nullptr.
    static FloorTileManager* _sharedInstance;

    FloorTileManager() = default;
    explicit FloorTileManager(SceneLinks links);
    ~FloorTileManager() override;

    // Registers the manager and builds the 4 x 4 start floor around (0, -0.4, 0).
    void Awake() override;
    // Grows the missing -X and +Z neighbours of unmarked tiles inside the window, then parks the
    // tiles that have fallen behind.
    void Update() override;

    // Replaces the tiles in use with a width x height grid centred on basePos (local to the
    // manager); the followed point goes to (0, 1, 0) under its parent. Parked tiles stay parked.
    void GenerateFloor(int width, int height, const engine::Vec3& basePos);
    // Every tile takes the chapter's look: those in use and those parked.
    void SetTexture(Enums::CHAPTER chapter);
    // Only parked tiles take the chapter's look, so that the tiles grown next show it.
    void SetMaterialReserveFloors(Enums::CHAPTER chapter);
    // Moves a tile from use into the reserve: its links and its neighbours' links back are cleared,
    // it waits hidden at kParkedPosition.
    void RemoveFloorTile(FloorTileController* tile);

    const std::vector<TileRef>& GetFloorTiles() const { return floorTileList; }
    // Parked tiles, the next one to be reused first.
    std::vector<TileRef> GetReserveTiles() const;
    // Tiles made from the template since the manager was created (warm-up shows in it).
    int GetCreatedTileCount() const { return _createdTiles; }

private:
    FloorTileController* MakeTile(Enums::CHAPTER look);
    FloorTileController* TakeTile();
    FloorTileController* PlaceGrown(FloorTileController* tile, const engine::Vec3& offset);

    engine::Ref<engine::SceneObject> target;
    engine::Prefab tileTemplate;
    std::vector<TileRef> floorTileList;
    // First in, first out: entries before _reserveHead were taken already.
    std::vector<TileRef> reserveFloorTileList;
    size_t _reserveHead = 0;
    Enums::CHAPTER _reserveLook = Enums::CHAPTER::Chapter1;
    Enums::CHAPTER _inUseLook = Enums::CHAPTER::Chapter1;
    int _createdTiles = 0;
    // A frame that neither grew, marked nor parked a tile leaves the floor settled: while the followed
    // point and the floor stand where they stood then, and nothing changed the tiles, the next frames
    // would decide the same and are skipped.
    bool _settled = false;
    engine::Vec3 _settledTarget{0};
    engine::Vec3 _settledFloor{0};
};

}  // namespace brisvane
