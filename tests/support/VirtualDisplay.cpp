#include "VirtualDisplay.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace engine::test {

namespace {
// Full path of a program on PATH, or empty.
std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= dirs.size()) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        std::string candidate = dirs.substr(from, to - from) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return {};
}
}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(std::string& error, int width, int height) {
    // SDL's video would stay connected to the display it opened, whatever DISPLAY says from now on; once
    // that server is gone, its next request ends the process with an X I/O error.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* current = std::getenv("DISPLAY");
        error = std::string("SDL's video is already up on ") + (current ? current : "no display") +
                "; a program keeps one private display for as long as its video";
        return nullptr;
    }
    std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        error = "Xvfb is not installed";
        return nullptr;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error = "cannot make a pipe for Xvfb";
        return nullptr;
    }
    // Xvfb picks a free display itself and writes its number to -displayfd once it accepts clients.
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {xvfb,   "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        error = "cannot start Xvfb";
        return nullptr;
    }
    if (pid == 0) {
        // The server goes when its starter goes, even on a crash; its chatter stays out of logs.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);

    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (true) {
        if (poll(&p, 1, 15000) <= 0) break;  // a server that says nothing for 15 s is not coming up
        char c = 0;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        error = "Xvfb did not start";
        return nullptr;
    }
    const char* prev = std::getenv("DISPLAY");
    std::string previous = prev ? prev : "";
    std::string name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, name, previous, prev != nullptr));
}

VirtualDisplay::VirtualDisplay(pid_t pid, std::string name, std::string previous, bool hadPrevious)
    : _pid(pid), _name(std::move(name)), _previous(std::move(previous)), _hadPrevious(hadPrevious) {}

VirtualDisplay::~VirtualDisplay() {
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
    if (_hadPrevious)
        setenv("DISPLAY", _previous.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace engine::test
