#pragma once
// Asset paths ("Sounds/SFX/sfx_coin", "Localization/English") resolved to files in the asset roots:
// any added root, the BRISVANE_ASSETS folder, then generated assets before the shipped assets/ folder.
// An installed program (one with share/brisvane/ beside its bin/ folder) reads those two from there and
// never from the build tree it was built in.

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
    // The installed asset folder for a program at exe (its ../share/brisvane), or "" when there is none.
    static std::string InstalledRoot(const std::string& exe);
    // First existing file for the path with one of the extensions ("" means the path as given).
    static std::optional<std::string> Resolve(std::string_view path,
                                              const std::vector<std::string>& extensions);
    // Text of a text asset (.xml, .txt, .json or as given); nothing (and a log line) when absent.
    static std::optional<std::string> LoadText(std::string_view path);
    // Reads a whole file; nothing when it cannot be read.
    static std::optional<std::string> ReadFile(const std::string& file);
};

}  // namespace engine
