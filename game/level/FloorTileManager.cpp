/*
 * Links floor tiles into a grid through four neighbour pointers per tile, and steers growth and
 * parking by those links: Update grows a tile where a Left or Upper link is empty and parks a tile
 * whose Bottom or Right link is empty. Grown tiles come from TakeTile, which empties the reserve
 * queue before MakeTile copies the template; RemoveFloorTile fills that queue. isVisible here
 * means that a tile has had its turn at growing, not that it is drawn. Awake lays the start tiles
 * from which the rest grow, so it has to come before Update.
 */
#include "game/level/FloorTileManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace brisvane {

using engine::Vec3;
using Dir = FloorTileController::Direction;

FloorTileManager* FloorTileManager::_sharedInstance = nullptr;

FloorTileManager::FloorTileManager(SceneLinks links)
    : target(links.target), tileTemplate(std::move(links.tileTemplate)) {}

FloorTileManager::~FloorTileManager() {
    // A manager that registered later keeps its place: the pointer is cleared only while it still
    // names this one.
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

void FloorTileManager::Awake() {
    _sharedInstance = this;
    GenerateFloor(4, 4, {0, -0.4f, 0});
}

FloorTileController* FloorTileManager::MakeTile(Enums::CHAPTER look) {
    if (!tileTemplate) {
        engine::Log::Error("FloorTileManager: no floor tile template");
        return nullptr;
    }
    engine::SceneObject* made = engine::Instantiate(tileTemplate, Owner());
    FloorTileController* tile = made ? made->GetComponent<FloorTileController>() : nullptr;
    if (!tile) {
        engine::Log::Error("FloorTileManager: the floor tile template has no FloorTileController");
        // An object without the controller is destroyed again, so a wrong template leaves nothing
        // behind in the scene.
        if (made) engine::Destroy(made);
        return nullptr;
    }
    ++_createdTiles;
    tile->SetMaterial(look);
    return tile;
}

void FloorTileManager::GenerateFloor(int width, int height, const Vec3& basePos) {
    // Without this, Update could skip the new grid because the followed point and the floor have
    // not moved.
    _settled = false;
    if (engine::SceneObject* t = target.Get()) t->GetTransform().SetLocalPosition({0, 1, 0});
    for (size_t i = floorTileList.size(); i-- > 0;)
        if (FloorTileController* tile = floorTileList[i].Get()) engine::Destroy(tile->Owner());
    floorTileList.clear();

    const size_t first = floorTileList.size();
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            FloorTileController* tile = MakeTile(_inUseLook);
            if (!tile) return;
            tile->Owner()->SetName("Tile_" + std::to_string(i) + "_" + std::to_string(j));
            // Centres the grid on basePos. With width 4 and basePos.x 0 the shift is 3 * 54 / 2 =
            // 81, so the columns stand at -81, -27, 27 and 81.
            tile->Owner()->GetTransform().SetLocalPosition(
                {basePos.x - (width - 1) * tileSizeX / 2 + i * tileSizeX, basePos.y,
                 basePos.z - (height - 1) * tileSizeZ / 2 + j * tileSizeZ});
            tile->isVisible = false;
            floorTileList.push_back(tile);
        }
    }
    // Tiles were pushed column by column, so tile (2, 1) of a grid of height 4 is entry 2 * 4 + 1
    // = 9. A position outside the grid gives nullptr, which as a link marks the edge of the floor.
    auto at = [&](int i, int j) -> FloorTileController* {
        if (i < 0 || j < 0 || i >= width || j >= height) return nullptr;
        return floorTileList[first + static_cast<size_t>(i * height + j)].Get();
    };
    // Linking needs a second pass because a tile's right and upper neighbours do not exist yet
    // when the tile is made.
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            FloorTileController* tile = at(i, j);
            tile->SetNearbyTile(Dir::Upper, at(i, j + 1));
            tile->SetNearbyTile(Dir::Left, at(i - 1, j));
            tile->SetNearbyTile(Dir::Right, at(i + 1, j));
            tile->SetNearbyTile(Dir::Bottom, at(i, j - 1));
        }
    }
}

FloorTileController* FloorTileManager::TakeTile() {
    while (_reserveHead < reserveFloorTileList.size()) {
        FloorTileController* tile = reserveFloorTileList[_reserveHead++].Get();
        // Taking the last entry empties the queue and resets the head together, so the head never
        // points past the list. The tile pointer was read before the clear and stays usable.
        if (_reserveHead == reserveFloorTileList.size()) {
            reserveFloorTileList.clear();
            _reserveHead = 0;
        }
        if (!tile) continue;  // destroyed with the scene
        tile->Owner()->SetActive(true);
        return tile;
    }
    // A fresh tile takes the reserve look, so a grown tile looks the same whether it was parked or
    // newly made.
    return MakeTile(_reserveLook);
}

FloorTileController* FloorTileManager::PlaceGrown(FloorTileController* tile, const Vec3& offset) {
    FloorTileController* grown = TakeTile();
    if (!grown) return nullptr;
    grown->Owner()->GetTransform().SetLocalPosition(tile->Owner()->GetTransform().LocalPosition() + offset);
    // A reused tile may still carry the mark from its earlier use, and Update would then never
    // grow from it. The links are left to the caller.
    grown->isVisible = false;
    floorTileList.push_back(grown);
    return grown;
}

void FloorTileManager::Update() {
    const engine::SceneObject* followed = target.Get();
    if (!followed) return;
    const Vec3 t = followed->GetTransform().Position();
    const Vec3 floor = Owner()->GetTransform().Position();
    if (_settled && t == _settledTarget && floor == _settledFloor) return;
    bool changed = false;

    // Tiles grown now are looked at from the next frame on: the loop runs over the tiles it began with.
    for (size_t i = floorTileList.size(); i-- > 0;) {
        FloorTileController* tile = floorTileList[i].Get();
        if (!tile || tile->isVisible) continue;
        const Vec3 p = tile->Owner()->GetTransform().Position();
        // The window is open on two sides: tiles behind the point pass as well. With the point at
        // x = z = 0, a tile at x = -81 or z = 81 waits, while one at x = -27, z = 27 takes its
        // turn.
        if (!(p.z < t.z + cullingDistanceZ && p.x > t.x - cullingDistanceX)) continue;

        if (!tile->GetNearbyTile(Dir::Left)) {
            if (FloorTileController* grown = PlaceGrown(tile, {-tileSizeX, 0, 0})) {
                grown->SetNearbyTile(Dir::Right, tile);
                tile->SetNearbyTile(Dir::Left, grown);
                // The new tile must also be tied to the tiles diagonal to this one. If the upper
                // neighbour already has a Left tile, that tile lies directly above the new one;
                // left unlinked, a second tile would later be grown in the same place.
                if (FloorTileController* up = tile->GetNearbyTile(Dir::Upper))
                    if (FloorTileController* u = up->GetNearbyTile(Dir::Left)) {
                        grown->SetNearbyTile(Dir::Upper, u);
                        u->SetNearbyTile(Dir::Bottom, grown);
                    }
                if (FloorTileController* down = tile->GetNearbyTile(Dir::Bottom))
                    if (FloorTileController* d = down->GetNearbyTile(Dir::Left)) {
                        grown->SetNearbyTile(Dir::Bottom, d);
                        d->SetNearbyTile(Dir::Upper, grown);
                    }
            }
        }
        if (!tile->GetNearbyTile(Dir::Upper)) {
            if (FloorTileController* grown = PlaceGrown(tile, {0, 0, tileSizeZ})) {
                grown->SetNearbyTile(Dir::Bottom, tile);
                tile->SetNearbyTile(Dir::Upper, grown);
                if (FloorTileController* left = tile->GetNearbyTile(Dir::Left))
                    if (FloorTileController* l = left->GetNearbyTile(Dir::Upper)) {
                        grown->SetNearbyTile(Dir::Left, l);
                        l->SetNearbyTile(Dir::Right, grown);
                    }
                if (FloorTileController* right = tile->GetNearbyTile(Dir::Right))
                    if (FloorTileController* r = right->GetNearbyTile(Dir::Upper)) {
                        grown->SetNearbyTile(Dir::Right, r);
                        r->SetNearbyTile(Dir::Left, grown);
                    }
            }
        }
        // The mark is set even when growing failed, so the tile is not tried again on later
        // frames.
        tile->isVisible = true;
        changed = true;
    }

    constexpr float behind = 114.0f;  // past the window by a little over a tile
    // RemoveFloorTile erases from this list. Running backwards, the entries that shift down are
    // those already looked at. Only tiles on the Bottom or Right edge are parked, and each one
    // parked opens the edge for its neighbour.
    for (size_t i = floorTileList.size(); i-- > 0;) {
        FloorTileController* tile = floorTileList[i].Get();
        if (!tile) continue;
        const Vec3 p = tile->Owner()->GetTransform().Position();
        if ((!tile->GetNearbyTile(Dir::Bottom) && p.z < t.z - behind) ||
            (!tile->GetNearbyTile(Dir::Right) && p.x > t.x + behind)) {
            RemoveFloorTile(tile);
            changed = true;
        }
    }
    _settled = !changed;
    _settledTarget = t;
    _settledFloor = floor;
}

void FloorTileManager::RemoveFloorTile(FloorTileController* tile) {
    if (!tile) return;
    _settled = false;
    std::erase(floorTileList, TileRef(tile));
    // Compact the taken front away before it costs more than the live reserve (no allocation).
    if (_reserveHead > 0 && _reserveHead * 2 >= reserveFloorTileList.size()) {
        // With 10 entries and the head at 5, the five taken ones are dropped and the head returns
        // to 0; with the head at 4 they would stay for now.
        reserveFloorTileList.erase(reserveFloorTileList.begin(),
                                   reserveFloorTileList.begin() + static_cast<std::ptrdiff_t>(_reserveHead));
        _reserveHead = 0;
    }
    reserveFloorTileList.push_back(tile);
    // The neighbours are reached through this tile's own links, so their links back must be cut
    // before ClearNearbyTiles drops the way to them.
    if (FloorTileController* n = tile->GetNearbyTile(Dir::Upper)) n->SetNearbyTile(Dir::Bottom, nullptr);
    if (FloorTileController* n = tile->GetNearbyTile(Dir::Left)) n->SetNearbyTile(Dir::Right, nullptr);
    if (FloorTileController* n = tile->GetNearbyTile(Dir::Right)) n->SetNearbyTile(Dir::Left, nullptr);
    if (FloorTileController* n = tile->GetNearbyTile(Dir::Bottom)) n->SetNearbyTile(Dir::Upper, nullptr);
    tile->ClearNearbyTiles();
    tile->Owner()->GetTransform().SetPosition(kParkedPosition);
    tile->Owner()->SetActive(false);
}

void FloorTileManager::SetTexture(Enums::CHAPTER chapter) {
    _inUseLook = chapter;
    for (const TileRef& t : floorTileList)
        if (FloorTileController* tile = t.Get()) tile->SetMaterial(chapter);
    SetMaterialReserveFloors(chapter);
}

void FloorTileManager::SetMaterialReserveFloors(Enums::CHAPTER chapter) {
    _reserveLook = chapter;
    // Entries before the head have been handed out and may be lying in the floor, so the repaint
    // starts at the head.
    for (size_t i = _reserveHead; i < reserveFloorTileList.size(); ++i)
        if (FloorTileController* tile = reserveFloorTileList[i].Get()) tile->SetMaterial(chapter);
}

std::vector<FloorTileManager::TileRef> FloorTileManager::GetReserveTiles() const {
    return {reserveFloorTileList.begin() + static_cast<std::ptrdiff_t>(_reserveHead),
            reserveFloorTileList.end()};
}

}  // namespace brisvane
