/*
 * Keeps back-button actions as a stack in which the latest one set handles the press. Update runs
 * the top action and removes it, except that the last remaining action stays and answers every
 * further press. The instance is created on first use and forgotten when it is destroyed, so a
 * later call can create a new one.
 */
#include "game/ui/AndroidBackButtonManager.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace brisvane {

AndroidBackButtonManager* AndroidBackButtonManager::_sharedInstance = nullptr;

AndroidBackButtonManager* AndroidBackButtonManager::GetSharedInstance() {
    if (_sharedInstance) return _sharedInstance;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::SceneObject* o = scene->CreateObject("AndroidBackButtonManager");
    _sharedInstance = o->AddComponent<AndroidBackButtonManager>();
    engine::DontDestroyOnLoad(o);
    return _sharedInstance;
}

AndroidBackButtonManager::~AndroidBackButtonManager() {
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

void AndroidBackButtonManager::SetBackButtonEvent(BackAction backButtonEvent) {
    _backButtonEventList.push_back(std::move(backButtonEvent));
}

void AndroidBackButtonManager::RemoveBackButtonEvent(const BackAction& backButtonEvent) {
    // Searches from the oldest entry and removes one match, so an action set twice has to be
    // removed twice.
    auto it = std::find(_backButtonEventList.begin(), _backButtonEventList.end(), backButtonEvent);
    if (it != _backButtonEventList.end()) _backButtonEventList.erase(it);
}

void AndroidBackButtonManager::ClearBackButtonEvent() {
    _backButtonEventList.clear();
}

void AndroidBackButtonManager::Update() {
    if (!engine::Input::BackPressed() || _backButtonEventList.empty()) return;
    // Taken by value: the action may push or remove entries while it runs.
    BackAction top = _backButtonEventList.back();
    // Popped before the call, so the action sees the list without itself. With A then B set, the
    // first press runs B and leaves A; later presses run A each time.
    if (_backButtonEventList.size() >= 2) _backButtonEventList.pop_back();
    top();
}

}  // namespace brisvane
