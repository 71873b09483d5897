#pragma once
// Swaps the picture of the sprite (a textured mesh in the scene) on the same object for one of a
// configured list, by index; the scene's own bindings drive it. The object keeps a material of its own, so
// other objects sharing the template's material keep their picture.

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Texture;
}

namespace brisvane {

class SpriteRendererChangeController : public engine::Component {
public:
    explicit SpriteRendererChangeController(std::vector<std::shared_ptr<engine::Texture>> sprites = {})
        : _sprite(std::move(sprites)) {}

    // The mesh renderer on the same object shows _sprite[spriteIndex]; an index outside the list is a
    // mistake of the layout: a log line, and nothing changes.
    void SetSprite(int spriteIndex);

private:
    std::vector<std::shared_ptr<engine::Texture>> _sprite;
};

}  // namespace brisvane
