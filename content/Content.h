#pragma once
// Registers every scene builder and prefab of the game with the engine.

namespace brisvane::content {

// Call once at start-up, before the first scene loads.
void RegisterAll();
// The scene the program opens when none is named on the command line.
const char* FirstScene();

}  // namespace brisvane::content
