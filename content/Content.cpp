#include "content/Content.h"

#include <thread>

#include "content/AppScenes.h"
#include "content/BonusScene.h"
#include "content/CostumeScreens.h"
#include "content/Costumes.h"
#include "content/GameScene.h"
#include "content/HudPictures.h"
#include "content/InGameDisplay.h"
#include "content/MenuIcons.h"
#include "content/MenuScreens.h"
#include "content/PlaceholderScene.h"
#include "content/RunEffects.h"
#include "engine/core/App.h"

namespace brisvane::content {

void RegisterAll() {
    RegisterPlaceholderScene();
    RegisterCostumes();
    RegisterCostumeGallery();
    RegisterCostumePreviews();
    RegisterGameScene();
    RegisterInGameDisplayPreviews();
    RegisterAppScenes();
    RegisterBonusScene();
    RegisterMenuPreviews();
    RegisterRunEffects();
}

void MakeSharedPictures(std::string_view deviceLanguage) {
    // The drawn pictures depend on nothing but themselves: they are drawn side by side while this thread
    // sets the judgement words (the fonts are this thread's).
    std::thread icons([] {
        MusicOnIcon();
        MusicOffIcon();
        SoundOnIcon();
        SoundOffIcon();
        CloseIcon();
        CheckIcon();
    });
    std::thread hud([] {
        HeartOnPicture();
        HeartOffPicture();
        CoinPicture();
    });
    KeepLandingTexts(deviceLanguage);
    icons.join();
    hud.join();
}

const char* FirstScene() {
    if (engine::SceneLoader::Has("CIScene")) return "CIScene";
    if (engine::SceneLoader::Has("GameScene")) return "GameScene";
    return "Placeholder";
}

}  // namespace brisvane::content
