#pragma once
// Registers every scene builder and prefab of the game with the engine.

#include <string_view>

namespace brisvane::content {

// Call once at start-up, before the first scene loads.
void RegisterAll();
// Draws now every picture the content draws once a process (the menu icons, the in-game display's
// pictures, the judgement words a device language shows) and keeps it; after RegisterAll. A process that
// forks games calls it first, so that each game starts with them instead of drawing them again.
void MakeSharedPictures(std::string_view deviceLanguage);
// The scene the program opens when none is named on the command line.
const char* FirstScene();

}  // namespace brisvane::content
