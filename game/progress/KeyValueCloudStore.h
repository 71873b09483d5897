#pragma once
// A thin wrapper over the iOS key-value cloud store, here the game-services layer's key-value store. On
// any other platform profile every operation does nothing and LoadData returns empty text.

#include <functional>
#include <string>

namespace brisvane {

// Process-wide key-value cloud store (static operations only).
class KeyValueCloudStore {
public:
    KeyValueCloudStore() = delete;

    // Takes the store's entries (on a later frame).
    static void Initialize();
    // The text under key as this device holds it; empty when absent.
    static std::string LoadData(const std::string& key);
    // Changes the text under key on this device; Synchronize sends it.
    static void SaveData(const std::string& key, const std::string& value);
    // Pushes this device's changes and pulls the store's; done(success), if given, on a later frame.
    static void Synchronize(std::function<void(bool)> done = {});
    // Removes every entry.
    static void DeleteData();
};

}  // namespace brisvane
