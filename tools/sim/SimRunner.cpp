#include "tools/sim/SimRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace brisvane::sim {
namespace fs = std::filesystem;

std::string FindGame() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = self.parent_path() / "brisvane";
        if (fs::is_regular_file(beside, ec)) return beside.string();
    }
#ifdef BRISVANE_GAME_PATH
    if (fs::is_regular_file(BRISVANE_GAME_PATH, ec)) return BRISVANE_GAME_PATH;
#endif
    return "";
}

RunSummary RunOnce(const std::string& game, float accuracy, uint64_t seed, uint64_t frames,
                   const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string dump = folder + "/run.json";
    char acc[32];
    std::snprintf(acc, sizeof acc, "--autoplay=%.4f", accuracy);
    std::vector<std::string> args = {game,
                                     "--headless",
                                     acc,
                                     "--seed",
                                     std::to_string(seed),
                                     "--frames",
                                     std::to_string(frames),
                                     "--dump-run",
                                     dump,
                                     "--data-dir",
                                     folder + "/data"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The game's log would drown the progress bar; it goes to the run's folder instead.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    const std::string log = folder + "/game.log";
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    RunSummary summary;
    if (spawned != 0) {
        std::fprintf(stderr, "brisvane-sim: cannot start %s: %s\n", game.c_str(), std::strerror(spawned));
        return summary;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::ifstream in(dump);
    nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
    summary = SummariseRun(parsed);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !summary.ok) {
        std::fprintf(stderr,
                     "\nbrisvane-sim: the run with seed %llu at accuracy %.2f failed (exit %d); see %s\n",
                     static_cast<unsigned long long>(seed), accuracy,
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1, log.c_str());
        summary.ok = false;
        return summary;  // its folder stays for a look
    }
    fs::remove_all(folder, ec);
    return summary;
}

std::vector<Figures> RunAll(const SimOptions& o, const std::function<void(int, int)>& progress) {
    const int total = o.runs * static_cast<int>(o.accuracies.size());
    std::vector<RunSummary> results(static_cast<size_t>(total));
    std::error_code ec;
    const fs::path base = o.scratch.empty() ? fs::temp_directory_path(ec) : fs::path(o.scratch);
    const fs::path scratch = base / ("brisvane-sim-" + std::to_string(getpid()));
    std::atomic<int> next{0}, done{0};
    std::mutex m;
    std::condition_variable cv;
    auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < total;) {
            const size_t a = static_cast<size_t>(i / o.runs);
            const uint64_t seed = o.seed + static_cast<uint64_t>(i % o.runs);
            results[static_cast<size_t>(i)] = RunOnce(o.game, o.accuracies[a], seed, o.frames,
                                                      (scratch / ("run-" + std::to_string(i))).string());
            done.fetch_add(1);
            cv.notify_one();
        }
    };
    unsigned threads =
        o.threads > 0 ? static_cast<unsigned>(o.threads) : std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(total, 1)));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (int shown = -1;;) {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::milliseconds(200));
        const int d = done.load();
        if (d != shown && progress) progress(d, total);
        shown = d;
        if (d == total) break;
    }
    for (std::thread& t : pool) t.join();
    fs::remove(scratch, ec);  // empty unless a failed run left its folder

    std::vector<Figures> out;
    for (size_t a = 0; a < o.accuracies.size(); ++a) {
        std::vector<RunSummary> batch(results.begin() + static_cast<long>(a) * o.runs,
                                      results.begin() + static_cast<long>(a + 1) * o.runs);
        out.push_back(Aggregate(o.accuracies[a], batch));
    }
    return out;
}

}  // namespace brisvane::sim
