// The private X server of the rendering tests and benchmarks: servers started at the same moment by
// several programs each get a display of their own, and a second server is refused while SDL's video is
// still connected to the first.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "VirtualDisplay.h"

namespace engine::test {
namespace {

TEST(VirtualDisplayTest, ServersStartedAtOnceByManyProgramsNeverShareADisplay) {
    std::string why;
    if (!VirtualDisplay::Start(why) && why == "Xvfb is not installed") GTEST_SKIP() << why;
    constexpr int kPrograms = 6;
    int names[2], hold[2];
    ASSERT_EQ(pipe(names), 0);
    ASSERT_EQ(pipe(hold), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kPrograms; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(names[0]);
            close(hold[1]);
            std::string error;
            auto display = VirtualDisplay::Start(error);
            const std::string line = (display ? display->Name() : "failed: " + error) + "\n";
            if (write(names[1], line.data(), line.size()) < 0) _exit(2);
            // Each keeps its server until every one has said its display.
            char c;
            while (read(hold[0], &c, 1) > 0) {
            }
            display.reset();
            _exit(0);
        }
        children.push_back(pid);
    }
    close(names[1]);
    close(hold[0]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(names[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
        if (std::count(text.begin(), text.end(), '\n') == kPrograms) break;
    }
    close(hold[1]);
    close(names[0]);
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> distinct;
    size_t from = 0;
    for (size_t to; (to = text.find('\n', from)) != std::string::npos; from = to + 1) {
        const std::string name = text.substr(from, to - from);
        EXPECT_EQ(name.rfind(':', 0), 0u) << name;
        distinct.insert(name);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kPrograms)) << text;
}

TEST(VirtualDisplayTest, ASecondServerIsRefusedWhileSdlVideoIsConnectedToTheFirst) {
    std::string why;
    auto first = VirtualDisplay::Start(why);
    if (!first) GTEST_SKIP() << "no display: " << why;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto second = VirtualDisplay::Start(why);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(why.find(first->Name()), std::string::npos) << why;
    EXPECT_STREQ(std::getenv("DISPLAY"), first->Name().c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    second = VirtualDisplay::Start(why);
    ASSERT_NE(second, nullptr) << why;
    EXPECT_NE(second->Name(), first->Name());
}

}  // namespace
}  // namespace engine::test
