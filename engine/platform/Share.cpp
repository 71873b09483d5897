/*
 * Copies a picture into the user's pictures folder and opens the copy on the desktop, and looks
 * for another app's desktop entry in the applications folders. ShareImage checks the source,
 * chooses a name and a free path, copies, then calls the handler, and a failing step ends it with
 * its own result. File system calls take an error_code, so their failures become results instead
 * of exceptions. One State, shared by the static methods, holds the last kept path and the folders
 * that replace the environment's.
 */
#include "engine/platform/Share.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Opener.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct State {
    std::string lastKept;
    std::vector<std::string> appFolders;
};
State& S() {
    static State s;
    return s;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Bytes from 0x80 up pass, so UTF-8 names are accepted; the unsigned cast keeps them from counting
// as below 0x20. The limit of 200 bytes leaves room for the suffix FreePath may add.
bool PlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return c == '/' || u < 0x20 || u == 0x7F;
    });
}

// "name.png", then "name-2.png", "name-3.png" ... the first that is free.
fs::path FreePath(const fs::path& folder, const std::string& name) {
    const fs::path plain(name);
    // Only the last extension is split off, so "a.tar.gz" is followed by "a.tar-2.gz".
    const std::string stem = plain.stem().string(), ext = plain.extension().string();
    std::error_code ec;
    fs::path candidate = folder / name;
    // The search ends at "-9999" even if that is taken too; copy_file then refuses to overwrite it
    // and ShareImage returns NotKept.
    for (int n = 2; fs::exists(candidate, ec) && n < 10000; ++n)
        candidate = folder / (stem + "-" + std::to_string(n) + ext);
    return candidate;
}

bool IdentifierOk(const std::string& id) {
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
    if (id.find("..") != std::string::npos) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

}  // namespace

std::string Share::PicturesFolder() {
    const std::string xdg = Env("XDG_PICTURES_DIR");
    if (!xdg.empty() && xdg[0] == '/') return xdg;
    if (!xdg.empty())
        Log::Warning("XDG_PICTURES_DIR \"" + xdg + "\" is not an absolute path; using ~/Pictures");
    const std::string home = Env("HOME");
    return (home.empty() ? std::string(".") : home) + "/Pictures";
}

const std::string& Share::LastKept() {
    return S().lastKept;
}

Share::Result Share::ShareImage(const Request& request) {
    std::error_code ec;
    if (request.filePath.empty() || !fs::is_regular_file(request.filePath, ec)) {
        Log::Warning("Share: no picture at \"" + request.filePath + "\", nothing shared");
        return Result::NoPicture;
    }
    const std::string name =
        PlainName(request.savedName) ? request.savedName : fs::path(request.filePath).filename().string();
    const fs::path folder(PicturesFolder());
    // A failure here is not tested: without the folder the copy fails too, and that error is the
    // one logged.
    fs::create_directories(folder, ec);
    const fs::path kept = FreePath(folder, name);
    if (!fs::copy_file(request.filePath, kept, fs::copy_options::none, ec) || ec) {
        Log::Warning("Share: cannot keep the picture in " + folder.string() + ": " +
                     (ec ? ec.message() : std::string("not copied")));
        return Result::NotKept;
    }
    // Stored before the handler is tried, so LastKept also names the copy when the result is
    // NoHandler.
    S().lastKept = kept.string();
    Log::Info("Share: picture kept as " + kept.string());
    if (Opener::OpenFile(kept.string()) != Opener::Result::Opened) {
        Log::Warning("Share: no desktop handler to show the picture; it stays at " + kept.string());
        return Result::NoHandler;
    }
    return Result::Shared;
}

std::vector<std::string> Share::ApplicationFolders() {
    if (!S().appFolders.empty()) return S().appFolders;
    std::vector<std::string> out;
    std::string home = Env("XDG_DATA_HOME");
    if (home.empty() || home[0] != '/') {
        const std::string h = Env("HOME");
        home = h.empty() ? std::string() : h + "/.local/share";
    }
    if (!home.empty()) out.push_back(home + "/applications");
    std::string dirs = Env("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    // For "/a::/b" the pieces are "/a", "" and "/b", and the empty one is dropped. On the last
    // piece find returns npos, min turns it into the length, and start then passes the length,
    // which ends the loop.
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string d = dirs.substr(start, end - start);
        if (!d.empty() && d[0] == '/') out.push_back(d + "/applications");
        start = end + 1;
    }
    return out;
}

void Share::SetApplicationFolders(std::vector<std::string> folders) {
    S().appFolders = std::move(folders);
}

bool Share::IsAppInstalled(const std::string& bundleID, std::string& error) {
    error.clear();
    // Has to come before the search: with no "/" in the identifier, the path built below stays
    // directly inside each folder.
    if (!IdentifierOk(bundleID)) {
        error = "not an app identifier: \"" + bundleID + "\"";
        return false;
    }
    std::error_code ec;
    for (const std::string& folder : ApplicationFolders())
        if (fs::is_regular_file(folder + "/" + bundleID + ".desktop", ec)) return true;
    return false;
}

}  // namespace engine
