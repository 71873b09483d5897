#pragma once
// Handing a picture to the device's share mechanism, and asking whether another app can be launched. The
// desktop layer keeps a copy of the picture in the pictures folder ($XDG_PICTURES_DIR, else ~/Pictures)
// under the name asked for, then opens that copy with the desktop's handler (an argument vector, never a
// shell).

#include <string>
#include <vector>

namespace engine {

class Share {
public:
    struct Request {
        // The share's title and message; the desktop has nowhere to put them.
        std::string title, text;
        // The picture to share.
        std::string filePath;
        // File name of the kept copy: a plain name, no folders ("" or anything else: the picture's own).
        std::string savedName;
    };
    enum class Result {
        Shared,     // kept and handed to the handler
        NoPicture,  // the picture file does not exist: nothing to share
        NotKept,    // the copy could not be written
        NoHandler,  // kept, but no handler could be started to show it
    };

    // Shares the picture; every outcome but Shared logs a line saying what happened to it.
    static Result ShareImage(const Request& request);
    // Where shared pictures are kept: $XDG_PICTURES_DIR when it is an absolute path, else ~/Pictures.
    static std::string PicturesFolder();
    // The path of the last kept copy ("" before the first).
    static const std::string& LastKept();

    // Whether the app with that identifier ("com.example.game") can be launched: on the desktop, whether a
    // desktop entry "<identifier>.desktop" lies in an applications folder. An identifier that is not a
    // dotted name of letters, digits, "_" and "-" is an error: false, with the reason in error.
    static bool IsAppInstalled(const std::string& bundleID, std::string& error);
    // The applications folders searched: $XDG_DATA_HOME (or ~/.local/share) and each of $XDG_DATA_DIRS (or
    // /usr/local/share:/usr/share), each with "/applications".
    static std::vector<std::string> ApplicationFolders();
    // Replaces the folders searched (tests); an empty list goes back to the environment's.
    static void SetApplicationFolders(std::vector<std::string> folders);
};

}  // namespace engine
