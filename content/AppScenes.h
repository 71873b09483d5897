#pragma once
// The intro scene "CIScene" (the game's logo, the process-wide managers, the loading overlay and the
// terms screen of a first launch in Korean) and the "LoadingScene".

namespace brisvane::content {

void RegisterAppScenes();

}  // namespace brisvane::content
