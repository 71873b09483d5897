/*
 * Checks an address or a path, then hands it to a handler program as the last argument of its
 * vector. Open and OpenFile each apply their own test and log a refusal; what passes goes to
 * Launch, which picks between logging, a custom launcher and Platform::Spawn. The handler settings
 * are one process-wide object, changed by the setters and put back by ResetHandler. The remaining
 * functions build mail links from escaped text.
 */
#include "engine/platform/Opener.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

struct Handler {
    std::vector<std::string> argv{"xdg-open"};
    Opener::Launcher launcher;
    bool set = false;  // chosen on purpose, so used in headless runs too
};
// Built on the first call and shared by all later ones; it has no lock.
Handler& TheHandler() {
    static Handler h;
    return h;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts matter: tolower is undefined for negative values other than EOF, which
               // a plain char may hold.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Web and mail addresses with something after the scheme, and no byte a handler could read as a separate
// word or a control.
bool Acceptable(std::string_view address) {
    std::string_view rest;
    for (std::string_view scheme : {"https://", "http://", "mailto:"})
        if (StartsWithNoCase(address, scheme)) rest = address.substr(scheme.size());
    if (rest.empty()) return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

// Unlike Acceptable this lets a space through, since a file name may hold one and the path travels
// as a single argument.
bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

Opener::Result Launch(const std::string& what) {
    Handler& h = TheHandler();
    // A headless run reports Opened without starting anything, unless SetHandler or SetLauncher
    // was called.
    if (Platform::Headless() && !h.set) {
        Log::Info("Open (headless, not opened): " + what);
        return Opener::Result::Opened;
    }
    // Works on a copy, so the stored vector does not grow with each launch.
    std::vector<std::string> argv = h.argv;
    argv.push_back(what);
    if (!(h.launcher ? h.launcher(argv) : Platform::Spawn(argv))) {
        Log::Warning("Could not open " + what + ": the handler \"" + (h.argv.empty() ? "" : h.argv[0]) +
                     "\" cannot be started");
        return Opener::Result::NoHandler;
    }
    return Opener::Result::Opened;
}

}  // namespace

Opener::Result Opener::OpenFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes a failed lookup count as "not a regular file" instead of
    // throwing.
    if (path.empty() || path[0] != '/' || HasControl(path) || !std::filesystem::is_regular_file(path, ec)) {
        Log::Warning("Not opened (not an existing file by its absolute path): \"" + path + "\"");
        return Result::Refused;
    }
    return Launch(path);
}

Opener::Result Opener::Open(const std::string& address) {
    if (!Acceptable(address)) {
        Log::Warning("Not opened (not a web or mail address): \"" + address + "\"");
        return Result::Refused;
    }
    return Launch(address);
}

void Opener::SetHandler(std::vector<std::string> argv) {
    TheHandler().argv = std::move(argv);
    TheHandler().set = true;
}

void Opener::SetLauncher(Launcher launcher) {
    TheHandler().launcher = std::move(launcher);
    TheHandler().set = true;
}

void Opener::ResetHandler() {
    // A fresh Handler also clears the launcher and set, so headless runs go back to logging only.
    TheHandler() = Handler();
}

std::string Opener::EscapeComponent(std::string_view text) {
    // Needed because curl takes length 0 to mean "use strlen", and a string_view need not end in a
    // null.
    if (text.empty()) return {};
    // libcurl's escaper encodes everything but the unreserved characters; it ignores the handle.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) {
        Log::Error("URL escaping failed (out of memory)");
        return {};
    }
    std::string out(escaped);
    // The buffer belongs to libcurl's allocator, so it is copied out and released with curl_free.
    curl_free(escaped);
    return out;
}

std::string Opener::MailLink(std::string_view address, std::string_view subject, std::string_view body) {
    std::string link = "mailto:";
    link += address;
    link += "?subject=";
    // Escaping keeps the text inside its own field: "a & b" becomes "a%20%26%20b", so its
    // ampersand cannot start another one.
    link += EscapeComponent(subject);
    link += "&body=";
    link += EscapeComponent(body);
    return link;
}

}  // namespace engine
