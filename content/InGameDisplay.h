#pragma once
// The in-game display of the game scene, laid out on the 1080 x 1920 canvas inside the safe area: the
// hearts at the top left, the coin counter at the top right, the score below them in the middle with
// the combo counter under it, the chapter title in the upper third and the boss warning across the
// middle. Also two preview scenes that show the display in its busier states.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// Builds the display's canvas with GameSceneUIController and the coin counter (CoinUIDataController,
// its flying coins starting above hero); makes the language manager if none exists yet. Returns the
// display's object ("GameSceneUI").
engine::SceneObject* BuildInGameDisplay(engine::Scene& scene, engine::SceneObject* hero);

// Registers "InGameDisplayCombo" (a run with score, combo, two hearts and coins flying in) and
// "InGameDisplayBoss" (the boss warning and one heart): the game scene with the display set so.
void RegisterInGameDisplayPreviews();

}  // namespace brisvane::content
