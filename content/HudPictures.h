#pragma once
// The in-game display's pictures, drawn once from simple shapes: a full and an empty heart and the coin.

#include <memory>

namespace engine {
class Texture;
}

namespace brisvane::content {

// A red heart with a highlight and a dark outline (128 x 116 pixels).
std::shared_ptr<engine::Texture> HeartOnPicture();
// The same outline around a dim, see-through inside: a heart lost.
std::shared_ptr<engine::Texture> HeartOffPicture();
// A gold coin with a rim, a raised star and a dark outline (128 x 128 pixels).
std::shared_ptr<engine::Texture> CoinPicture();

}  // namespace brisvane::content
