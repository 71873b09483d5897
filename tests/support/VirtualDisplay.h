#pragma once
// A private X server (Xvfb) for machines without a screen: rendering tests and benchmarks start one,
// point DISPLAY at it and stop it when done.

#include <sys/types.h>

#include <memory>
#include <string>

namespace engine::test {

class VirtualDisplay {
public:
    // Starts Xvfb on a free display number with a 24-bit screen of that size and sets DISPLAY (and
    // software GL unless LIBGL_ALWAYS_SOFTWARE is already set). Xvfb picks the number itself, so servers
    // started at once by several programs never share one. nullptr and the reason when it cannot, also
    // while SDL's video is up (it would go on using the display it opened).
    static std::unique_ptr<VirtualDisplay> Start(std::string& error, int width = 1280, int height = 2048);
    // Stops the server this object started and restores DISPLAY.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N"
    const std::string& Name() const { return _name; }

private:
    VirtualDisplay(pid_t pid, std::string name, std::string previous, bool hadPrevious);
    pid_t _pid;
    std::string _name;
    std::string _previous;
    bool _hadPrevious;
};

}  // namespace engine::test
