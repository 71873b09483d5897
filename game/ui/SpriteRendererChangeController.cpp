/*
 * Puts one texture of a configured list on the mesh renderer beside this component, after checking
 * the index and the renderer. No index is remembered.
 */
#include "game/ui/SpriteRendererChangeController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace brisvane {

void SpriteRendererChangeController::SetSprite(int spriteIndex) {
    if (spriteIndex < 0 || spriteIndex >= static_cast<int>(_sprite.size())) {
        engine::Log::Error("SpriteRendererChangeController on \"" + Owner()->Name() + "\": no picture " +
                           std::to_string(spriteIndex) + " among " + std::to_string(_sprite.size()));
        return;
    }
    engine::MeshRenderer* renderer = Owner()->GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::Log::Error("SpriteRendererChangeController on \"" + Owner()->Name() +
                           "\": no sprite to change");
        return;
    }
    // Going through UniqueMaterial confines the change to this object; writing to a shared
    // material would change the other objects that use it.
    renderer->UniqueMaterial().SetMainTexture(_sprite[static_cast<size_t>(spriteIndex)]);
}

}  // namespace brisvane
