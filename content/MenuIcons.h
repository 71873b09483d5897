#pragma once
// The menu screens' icons, drawn once from simple shapes in white (tinted by their images): music on and
// off, sound on and off, the close cross and the check mark. 128 x 128 pixels each.

#include <memory>

namespace engine {
class Texture;
}

namespace brisvane::content {

std::shared_ptr<engine::Texture> MusicOnIcon();
std::shared_ptr<engine::Texture> MusicOffIcon();
std::shared_ptr<engine::Texture> SoundOnIcon();
std::shared_ptr<engine::Texture> SoundOffIcon();
std::shared_ptr<engine::Texture> CloseIcon();
std::shared_ptr<engine::Texture> CheckIcon();

}  // namespace brisvane::content
