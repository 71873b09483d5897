/*
 * Keeps a floor tile's links to its neighbours and switches its look by chapter. Links are stored
 * one way, so whoever joins two tiles must set the link on both. Direction and chapter values
 * serve directly as array indices.
 */
#include "game/level/FloorTileController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace brisvane {

FloorTileController::FloorTileController(Materials materials, engine::MeshRenderer* renderer, Details details)
    : _mat(std::move(materials)), _renderer(renderer), _details(std::move(details)) {}

void FloorTileController::SetNearbyTile(Direction dir, FloorTileController* tile) {
    nearbyTiles[static_cast<int>(dir)] = tile;
}

FloorTileController* FloorTileController::GetNearbyTile(Direction dir) const {
    return nearbyTiles[static_cast<int>(dir)].Get();
}

void FloorTileController::ClearNearbyTiles() {
    for (auto& link : nearbyTiles) link.Reset();
}

void FloorTileController::SetMaterial(Enums::CHAPTER chapter) {
    const int c = static_cast<int>(chapter);
    // The check covers both tables, since materials and details have four slots each.
    if (c < 0 || c >= static_cast<int>(_mat.size())) {
        engine::Log::Warning("FloorTileController: no material for chapter " + std::to_string(c));
        return;
    }
    if (engine::MeshRenderer* r = _renderer.Get()) r->SetMaterial(_mat[c]);
    // Several chapters may share one detail: hide the others first, then show this chapter's.
    engine::SceneObject* shown = _details[c].Get();
    // Comparing objects rather than slots matters: a detail listed for two chapters would
    // otherwise be switched off through its other slot. A chapter without a detail hides them all.
    for (const auto& detail : _details)
        if (engine::SceneObject* d = detail.Get(); d && d != shown) d->SetActive(false);
    if (shown) shown->SetActive(true);
}

}  // namespace brisvane
