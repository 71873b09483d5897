/*
 * Finds asset files by trying a relative path, with a list of extensions, under an ordered list of
 * root folders. The list is built on first use and shared by all calls; earlier roots hide later
 * ones. LoadText goes through Resolve and then ReadFile, which itself takes a file path and does
 * no root lookup.
 */
#include "engine/assets/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::vector<std::string>& RootList() {
    static std::vector<std::string> roots = [] {
        std::vector<std::string> r;
        if (const char* env = std::getenv("BRISVANE_ASSETS")) r.emplace_back(env);
        // If the link can't be read, the path is empty, InstalledRoot returns an empty string and
        // the build's own folders are used.
        std::error_code ec;
        const std::string installed =
            Assets::InstalledRoot(std::filesystem::read_symlink("/proc/self/exe", ec).string());
        if (!installed.empty()) {
            r.emplace_back(installed + "/generated");
            r.emplace_back(installed + "/assets");
        } else {
            r.emplace_back(BRISVANE_GENERATED_DIR);
            r.emplace_back(BRISVANE_ASSETS_DIR);
        }
        return r;
    }();
    return roots;
}

// Asset paths are relative and stay inside their root.
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::filesystem::path p{std::string(path)};
    // Compares whole parts: "a..b" passes, while "a/../b" is refused even though it would end up
    // inside the root.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

// For /opt/game/bin/app this looks in /opt/game/share/brisvane, which counts only if it has an
// assets folder.
std::string Assets::InstalledRoot(const std::string& exe) {
    if (exe.empty()) return "";
    std::error_code ec;
    const std::filesystem::path share =
        std::filesystem::path(exe).parent_path().parent_path() / "share" / "brisvane";
    return std::filesystem::is_directory(share / "assets", ec) ? share.lexically_normal().string() : "";
}

void Assets::AddRoot(const std::string& folder) {
    // Goes in front, so the root added last is searched first.
    RootList().insert(RootList().begin(), folder);
}
const std::vector<std::string>& Assets::Roots() {
    return RootList();
}

std::optional<std::string> Assets::Resolve(std::string_view path,
                                           const std::vector<std::string>& extensions) {
    if (!SafeRelative(path)) return std::nullopt;
    // Roots are the outer loop: a .json in the first root wins over an .xml in the second, even
    // when .xml is listed first.
    for (const std::string& root : RootList())
        for (const std::string& ext : extensions) {
            std::string file = root + "/" + std::string(path) + ext;
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    return std::nullopt;
}

std::optional<std::string> Assets::ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string; nullopt means that it couldn't be opened.
    return ss.str();
}

std::optional<std::string> Assets::LoadText(std::string_view path) {
    // The empty extension comes last and lets callers pass a path that already has one.
    auto file = Resolve(path, {".xml", ".txt", ".json", ""});
    if (!file) {
        Log::Error("Missing text asset \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    return ReadFile(*file);
}

}  // namespace engine
