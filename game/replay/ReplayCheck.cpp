/*
 * Runs the game program as a child process on a replay and turns its exit status into a yes or no.
 * Resimulates writes the replay into a scratch folder, starts the child with that file and the
 * expected score, waits for it, then deletes the folder. The same folder serves as the child's
 * data directory, which keeps its files apart from the caller's own.
 */
#include "game/replay/ReplayCheck.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "game/replay/ReplayStore.h"

extern char** environ;

namespace brisvane {

namespace fs = std::filesystem;

namespace {
// A fresh folder of our own under the system's temporary folder.
std::string MakeScratchFolder() {
    // mkdtemp replaces the six X characters in place and creates the folder, so the pattern must
    // be a writable string.
    std::string pattern = (fs::temp_directory_path() / "brisvane-check-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}
}  // namespace

std::string ReplayCheck::SelfProgram() {
    std::error_code ec;
    // The error_code form does not throw: a link that cannot be read gives an empty path.
    return fs::read_symlink("/proc/self/exe", ec).string();
}

bool ReplayCheck::Resimulates(const std::string& program, std::int64_t score, const std::string& replayText,
                              std::string& why) {
    if (replayText.empty()) {
        why = "no replay came with the score";
        return false;
    }
    const std::string folder = MakeScratchFolder();
    if (folder.empty()) {
        why = "no folder to check the replay in";
        return false;
    }
    const std::string file = folder + "/check.replay";
    bool ok = ReplayStore::WriteFile(file, replayText);
    if (ok) {
        // The replay only ever fills the file; the command is the game's own, with fixed options.
        std::string self = program;
        const std::string want = std::to_string(score);
        std::vector<std::string> argv = {self, "--headless", "--replay", file, "--expect-score",
                                         want, "--data-dir", folder};
        std::vector<char*> args;
        // These pointers lead into the strings of argv, so argv must stay alive and unchanged
        // until the spawn; the list ends with a null, as the call requires.
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = 0;
        // posix_spawn returns an error number and does not search PATH. Once started, the child
        // must exit by itself with status 0: one killed by a signal fails WIFEXITED and counts as
        // a mismatch.
        if (posix_spawn(&pid, self.c_str(), &actions, nullptr, args.data(), environ) != 0) {
            why = "the check could not start";
            ok = false;
        } else if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            why = "the replay does not re-simulate to " + want;
            ok = false;
        }
        posix_spawn_file_actions_destroy(&actions);
    } else {
        why = "the replay could not be written for the check";
    }
    std::error_code ec;
    // Reached after success and failure alike. A failed removal lands in ec and does not change
    // the answer.
    fs::remove_all(folder, ec);
    return ok;
}

}  // namespace brisvane
