#include "content/FloorTiles.h"

#include "content/LevelLook.h"
#include "content/LevelParts.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/FloorTileController.h"
#include "game/level/FloorTileManager.h"

namespace brisvane::content {

using engine::MeshKind;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr const char* kTilePath = "Prefabs/FloorTile";
constexpr float kEdge = FloorTileManager::tileSizeX;

// Lake water for chapter 1 (and the lap after chapter 3), dusty earth for 2, dark grass for 3.
FloorTileController::Materials TileLooks() {
    auto water = FlatMaterial("#4FB3E8", "Standard");
    return {water, FlatMaterial("#C98E5E", "Legacy Shaders/Diffuse"),
            FlatMaterial("#3F7D3A", "Legacy Shaders/Diffuse"), water};
}

SceneObject* BuildTile(Scene& scene, SceneObject* parent) {
    SceneObject* tile = scene.CreateObject("FloorTile", parent);
    // The surface is a thin slab whose top is the tile's origin.
    SceneObject* surface =
        AddPart(scene, tile, {"Surface", MeshKind::Box, {0, -0.1f, 0}, {kEdge, 0.2f, kEdge}});
    auto* renderer = surface->GetComponent<engine::MeshRenderer>();

    // The water moves: pale bands drift over it, shown only while the tile looks like water.
    SceneObject* ripples = scene.CreateObject("Ripples", tile);
    // Short, scattered glints rather than full-width bands, so the lake reads as water, not a road.
    static constexpr struct {
        float x, z, length;
    } kGlints[] = {{-18, -21, 7}, {9, -15, 5},  {20, -3, 8}, {-6, 2, 6},  {-21, 11, 5},
                   {13, 16, 7},   {-10, 21, 4}, {3, -24, 5}, {23, 22, 4}, {-24, -6, 6}};
    for (const auto& g : kGlints) {
        AddPart(scene, ripples,
                {"Glint",
                 MeshKind::Box,
                 {g.x, 0.02f, g.z},
                 {g.length, 0.02f, 0.35f},
                 Vec3(0),
                 "#E8F7FF59",
                 false,
                 "Legacy Shaders/Transparent/Diffuse"});
    }
    AddRippleDrift(ripples);

    FloorTileController::Details details;
    details[0] = ripples;
    details[3] = ripples;
    auto* controller = tile->AddComponent<FloorTileController>(TileLooks(), renderer, details);
    controller->SetMaterial(Enums::CHAPTER::Chapter1);
    return tile;
}

}  // namespace

void RegisterFloorTile() {
    engine::Prefabs::Register(
        {kTilePath, [](Scene& scene, SceneObject* parent) { return BuildTile(scene, parent); }});
}

SceneObject* BuildFloor(Scene& scene, SceneObject* target) {
    SceneObject* floor = scene.CreateObject("FloorTileManager");
    FloorTileManager::SceneLinks links;
    links.target = target;
    if (const engine::Prefab* tile = engine::Prefabs::Find(kTilePath)) links.tileTemplate = *tile;
    floor->AddComponent<FloorTileManager>(std::move(links));
    return floor;
}

}  // namespace brisvane::content
