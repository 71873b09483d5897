#pragma once
// The menu screens: the general popup, the settings screen and the language screen of the game scene, and
// the terms screen of the intro scene, laid out on the 1080 x 1920 canvas in the game's look. Every label
// takes its text from the language tables and shrinks to fit its box in every language.

#include <functional>

namespace engine {
class Scene;
}

namespace brisvane {
class TermsUIController;
}

namespace brisvane::content {

// Builds the popup, the settings and the language screens into the game scene (each starts closed) and
// seeds the scene's back-key stack with the quit prompt.
void BuildMenuScreens(engine::Scene& scene);
// Builds the terms screen into the intro scene, with a popup for pages that cannot be opened;
// changeGameScene lets the intro go on once the player agreed.
TermsUIController* BuildTermsScreen(engine::Scene& scene, std::function<void()> changeGameScene);
// Scenes that open on one screen, for pictures of them in any language: "TermsPreview" (the terms screen
// over the sky) and "CloudPromptPreview" (the game scene with the cloud-data prompt).
void RegisterMenuPreviews();

}  // namespace brisvane::content
