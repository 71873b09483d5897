/*
 * On waking, makes sure the owner has a UiRect, keeping an existing one.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Graphic::Awake() {
    if (!Owner()->GetComponent<UiRect>()) Owner()->AddComponent<UiRect>();
}

}  // namespace engine
