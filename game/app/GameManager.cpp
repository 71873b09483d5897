#include "game/app/GameManager.h"

#include "engine/core/Scene.h"
#include "game/audio/AudioManager.h"

namespace brisvane {

GameManager* GameManager::instance = nullptr;

GameManager* GameManager::GetSharedInstance() {
    if (instance) return instance;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::SceneObject* o = scene->CreateObject("GameManager");
    engine::DontDestroyOnLoad(o);
    return o->AddComponent<GameManager>();
}

void GameManager::Awake() {
    instance = this;
    AudioManager* audio = AudioManager::GetSharedInstance();
    if (!audio || audio->TrackCount() > 0) return;
    for (const char* track : AudioManager::kBgmTracks) audio->AddBgmAudioClip(track, true);
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace brisvane
