#pragma once
// Asset paths ("Sounds/SFX/sfx_coin", "Localization/English") resolved to files in the asset roots:
// generated assets in the build tree, then the shipped assets/ folder, then any added root.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets {
public:
    // Adds a root searched before the built-in ones.
    static void AddRoot(const std::string& folder);
    static const std::vector<std::string>& Roots();
    // First existing file for the path with one of the extensions ("" means the path as given).
    static std::optional<std::string> Resolve(std::string_view path, const std::vector<std::string>& extensions);
    // Text of a text asset (.xml, .txt, .json or as given); nothing (and a log line) when absent.
    static std::optional<std::string> LoadText(std::string_view path);
    // Reads a whole file; nothing when it cannot be read.
    static std::optional<std::string> ReadFile(const std::string& file);
};

}  // namespace engine
