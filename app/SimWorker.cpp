#include "app/SimWorker.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/render/PngWriter.h"

namespace brisvane {
namespace {
bool gInSimRun = false;
}  // namespace

bool InSimRun() {
    return gInSimRun;
}

void EndSimRun(int status) {
    engine::PngWriter::WaitIdle();
    std::cout.flush();
    std::fflush(nullptr);
    _exit(status);
}

bool ParseSimRequest(const std::string& line, std::string& log, std::vector<std::string>& args) {
    args.clear();
    size_t from = 0;
    std::vector<std::string> fields;
    while (true) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
    }
    if (fields.empty() || fields[0].empty()) return false;
    log = fields[0];
    args.assign(fields.begin() + 1, fields.end());
    return true;
}

int ServeSimRuns(const std::function<int(const std::vector<std::string>&)>& run) {
    // The answers get a descriptor of their own; whatever the worker or a run prints goes elsewhere.
    const int answers = dup(STDOUT_FILENO);
    if (answers < 0) return 1;
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) return 1;
    dup2(null, STDOUT_FILENO);
    std::string line, log;
    std::vector<std::string> args;
    while (std::getline(std::cin, line)) {
        std::string answer;
        if (!ParseSimRequest(line, log, args)) {
            answer = "bad request\n";
        } else {
            const pid_t pid = fork();
            if (pid == 0) {
                // The run: its own log, no input, and the answers out of its reach.
                const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                dup2(null, STDIN_FILENO);
                dup2(out >= 0 ? out : null, STDOUT_FILENO);
                dup2(out >= 0 ? out : null, STDERR_FILENO);
                close(answers);
                gInSimRun = true;
                // A run that returns (one that ended before its game did) ends here the same way.
                EndSimRun(run(args));
            }
            int status = 0;
            if (pid < 0) {
                answer = "cannot fork\n";
            } else {
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                answer = WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) + "\n"
                                           : "signal " + std::to_string(WTERMSIG(status)) + "\n";
            }
        }
        for (size_t done = 0; done < answer.size();) {
            const ssize_t n = write(answers, answer.data() + done, answer.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return 1;  // nobody listens any more
            done += static_cast<size_t>(n);
        }
    }
    return 0;
}

}  // namespace brisvane
