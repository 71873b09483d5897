/*
 * Forwards each operation to the game services' key-value store when the platform profile is iOS,
 * and otherwise does nothing.
 */
#include "game/progress/KeyValueCloudStore.h"

#include "engine/platform/GameServices.h"
#include "engine/platform/Platform.h"
#include "game/progress/GameServiceManager.h"

namespace brisvane {
namespace {

// Asked on each call rather than remembered, so every operation follows the current profile.
bool OnIOS() {
    return engine::Platform::Profile() == engine::PlatformProfile::IOS;
}

engine::GameServices& Store() {
    GameServiceManager::Init();
    return engine::GameServices::Shared();
}

}  // namespace

void KeyValueCloudStore::Initialize() {
    if (OnIOS()) Store().KeyValueSynchronize();
}

std::string KeyValueCloudStore::LoadData(const std::string& key) {
    return OnIOS() ? Store().KeyValueGet(key) : std::string();
}

void KeyValueCloudStore::SaveData(const std::string& key, const std::string& value) {
    if (OnIOS()) Store().KeyValueSet(key, value);
}

// On other profiles done is dropped without being called, so callers must not wait for it there.
void KeyValueCloudStore::Synchronize(std::function<void(bool)> done) {
    if (OnIOS()) Store().KeyValueSynchronize(std::move(done));
}

void KeyValueCloudStore::DeleteData() {
    if (OnIOS()) Store().KeyValueRemoveAll();
}

}  // namespace brisvane
