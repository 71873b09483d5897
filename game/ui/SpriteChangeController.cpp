/*
 * Puts one texture of a configured list on the image beside this component. Both checks come
 * before the first change, so a refused call leaves picture and index as they were.
 */
#include "game/ui/SpriteChangeController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace brisvane {

void SpriteChangeController::SetSprite(int index, bool isSetNativeSize) {
    if (index < 0 || index >= static_cast<int>(_sprite.size())) {
        engine::Log::Error("SpriteChangeController on \"" + Owner()->Name() + "\": no picture " +
                           std::to_string(index) + " among " + std::to_string(_sprite.size()));
        return;
    }
    engine::Image* image = Owner()->GetComponent<engine::Image>();
    if (!image) {
        engine::Log::Error("SpriteChangeController on \"" + Owner()->Name() + "\": no image to change");
        return;
    }
    image->SetTexture(_sprite[static_cast<size_t>(index)]);
    _spriteIndex = index;
    // Comes after SetTexture, because the native size is taken from the picture now shown.
    if (isSetNativeSize) image->SetNativeSize();
}

}  // namespace brisvane
