#pragma once
// One tile of the endless floor: its four neighbour links, whether its missing -X and +Z
// neighbours were grown, and its look for each chapter.

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/common/Enums.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace brisvane {

class FloorTileController : public engine::Component {
public:
    // Neighbour slots: Upper at +Z, Left at -X, Right at +X, Bottom at -Z.
    enum class Direction { Upper = 0, Left = 1, Right = 2, Bottom = 3 };
    using Materials = std::array<std::shared_ptr<engine::Material>, 4>;
    // Per chapter value, an optional object shown only with that chapter's look (the water's ripples).
    using Details = std::array<engine::Ref<engine::SceneObject>, 4>;

    FloorTileController() = default;
    // materials: the look per chapter value; renderer: the tile's visible surface.
    FloorTileController(Materials materials, engine::MeshRenderer* renderer, Details details = {});

    void SetNearbyTile(Direction dir, FloorTileController* tile);
    FloorTileController* GetNearbyTile(Direction dir) const;
    // Clears all four links (not the neighbours' links back).
    void ClearNearbyTiles();

    // The surface takes the chapter's material and detail; values outside the table are logged and ignored.
    void SetMaterial(Enums::CHAPTER chapter);

    bool isVisible = false;

private:
    std::array<engine::Ref<FloorTileController>, 4> nearbyTiles;
    Materials _mat;
    engine::Ref<engine::MeshRenderer> _renderer;
    Details _details;
};

}  // namespace brisvane
