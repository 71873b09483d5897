#pragma once
// Swaps the picture of the image on the same object for one of a configured list, by index; the scene's
// own bindings (button events, animations) drive it.

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Texture;
}

namespace brisvane {

class SpriteChangeController : public engine::Component {
public:
    explicit SpriteChangeController(std::vector<std::shared_ptr<engine::Texture>> sprites = {})
        : _sprite(std::move(sprites)) {}

    // The image shows _sprite[index] and _spriteIndex becomes index; with isSetNativeSize the element
    // takes the picture's own size. An index outside the list is a mistake of the layout: a log line, and
    // nothing changes.
    void SetSprite(int index, bool isSetNativeSize);
    // The last index shown (-1 before the first).
    int GetSpriteIndex() const { return _spriteIndex; }
    const std::vector<std::shared_ptr<engine::Texture>>& Sprites() const { return _sprite; }

private:
    std::vector<std::shared_ptr<engine::Texture>> _sprite;
    int _spriteIndex = -1;
};

}  // namespace brisvane
