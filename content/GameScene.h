#pragma once
// The game scene: the start platform "StartBlock0", the camera's centre object with the chapter
// grounds and backdrop, the direction guide, the game camera, the sun and the level controller
// wired to the block templates. Also the later chapters' start and connecting platforms.

namespace brisvane::content {

// Registers the "GameScene" builder and the start platform prefabs ("Prefabs/StartBlock1",
// "Prefabs/StartBlock2", "Prefabs/StartBlock0_0", "Prefabs/StartBlock1_1", "Prefabs/StartBlock2_2").
void RegisterGameScene();

}  // namespace brisvane::content
