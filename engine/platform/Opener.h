#pragma once
// Opening a web page, a mail link or a picture the game wrote in the desktop's handler. The handler program
// gets the address or path as one argument of an argument vector, never through a shell, and only web and
// mail addresses and absolute paths of existing files are passed on.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Opener {
public:
    enum class Result {
        Opened,     // handed to the handler (or, in a headless run, logged)
        Refused,    // not a web or mail address, or not an existing file
        NoHandler,  // the handler program could not be started
    };

    // Opens an "https:", "http:" or "mailto:" address. Anything else, or an address with spaces or control
    // characters, is refused. Each outcome but Opened logs a line; a headless run logs the address and opens
    // nothing unless a handler was set.
    static Result Open(const std::string& address);
    // Opens a file by its absolute path (so it never reads as an option); a relative path, one with
    // control characters or one that is not an existing regular file is refused. Logs as Open does.
    static Result OpenFile(const std::string& path);
    // The handler's argument vector; the address is appended to it. Default {"xdg-open"}.
    static void SetHandler(std::vector<std::string> argv);
    // What starts the handler: true when it started. Default Platform::Spawn; tests look at the vector.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncher(Launcher launcher);
    // Back to xdg-open through Platform::Spawn.
    static void ResetHandler();

    // Percent-encodes every byte outside the unreserved characters (letters, digits, "-", ".", "_", "~"):
    // a space becomes "%20", a "+" "%2B", a line break "%0A".
    static std::string EscapeComponent(std::string_view text);
    // "mailto:" + address + "?subject=" + the escaped subject + "&body=" + the escaped body.
    static std::string MailLink(std::string_view address, std::string_view subject, std::string_view body);
};

}  // namespace engine
