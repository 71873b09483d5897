#pragma once
// A small scene that the program shows until the game's own scenes are registered.

namespace brisvane::content {
void RegisterPlaceholderScene();
}
