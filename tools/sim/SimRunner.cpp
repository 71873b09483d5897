/*
 * Plays many simulated games in child processes and gathers their figures per accuracy. RunAll
 * numbers the runs and starts threads, each with its own SimWorker; a thread takes the next number
 * from a shared counter and fills the result slot of that number. A worker keeps one game process
 * alive across runs, sends it one request line through a pipe and waits for one answer line, while
 * the figures come back in a file that SummariseRun reads. Once the threads have joined, the slots
 * are cut into one batch per accuracy.
 */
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

// POSIX leaves this declaration to the program. The game process inherits this environment.
extern char** environ;

namespace brisvane::sim {
namespace fs = std::filesystem;

// Looks beside the running program first, whatever the current folder is, then at the path set at
// build time, if any. An empty result means neither is a file.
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

// The game reads requests[0] and writes answers[1]; this side keeps the other two ends.
bool SimWorker::Start() {
    int requests[2], answers[2];
    if (pipe2(requests, O_CLOEXEC) != 0) return false;
    if (pipe2(answers, O_CLOEXEC) != 0) {
        close(requests[0]);
        close(requests[1]);
        return false;
    }
    std::vector<std::string> args = {_game, "--sim-worker"};
    std::vector<char*> argv;
    // The pointers lead into args, which must stay unchanged until the spawn is done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The other workers' pipes are close-on-exec, so each worker sees the end of its own input alone.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The copies made by dup2 do not carry the close-on-exec flag, so the game keeps 0 and 1 while
    // the original pipe ends close.
    posix_spawn_file_actions_adddup2(&files, requests[0], 0);
    posix_spawn_file_actions_adddup2(&files, answers[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, _game.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // The game's ends must be closed here too: while this process held answers[1], a read would
    // never see the end of the output after the game had died.
    close(requests[0]);
    close(answers[1]);
    if (spawned != 0) {
        // posix_spawn returns the error number itself, so that is used and not errno.
        std::fprintf(stderr, "\nbrisvane-sim: cannot start %s: %s\n", _game.c_str(), std::strerror(spawned));
        close(requests[1]);
        close(answers[0]);
        return false;
    }
    _pid = pid;
    _requests = requests[1];
    _answers = fdopen(answers[0], "r");
    return _answers != nullptr;
}

// The input is closed before the wait, because a worker still waiting for requests would never
// end. The fields are reset so that a second call does nothing and Run can start a new process.
void SimWorker::Stop() {
    if (_requests >= 0) close(_requests);  // the worker ends at the end of its input
    if (_answers) std::fclose(_answers);
    if (_pid > 0) {
        while (waitpid(_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    _requests = -1;
    _answers = nullptr;
    _pid = -1;
}

SimWorker::~SimWorker() {
    Stop();
}

// The request is one line of fields parted by tabs, the log path first and then the game's
// arguments. The folder must belong to this run alone, as it is deleted on success.
RunSummary SimWorker::Run(float accuracy, uint64_t seed, uint64_t frames, const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string dump = folder + "/run.json";
    char acc[32];
    std::snprintf(acc, sizeof acc, "--autoplay=%.4f", accuracy);
    // The game's log would drown the progress bar; it goes to the run's folder instead.
    const std::string log = folder + "/game.log";
    const std::string fields[] = {log,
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
    std::string request;
    for (const std::string& f : fields) request += (request.empty() ? "" : "\t") + f;
    request += "\n";

    RunSummary summary;
    std::string answer;
    // The process starts with the first run, or with the next one after Stop.
    if (_pid < 0 && !Start()) return summary;
    bool sent = true;
    // A pipe may take only part of the request, so the rest is sent in further writes.
    for (size_t done = 0; sent && done < request.size();) {
        const ssize_t n = write(_requests, request.data() + done, request.size() - done);
        if (n < 0 && errno == EINTR) continue;
        sent = n > 0;
        if (sent) done += static_cast<size_t>(n);
    }
    char line[64];
    // Blocks until the game has answered, so a worker handles one run at a time.
    if (sent && std::fgets(line, sizeof line, _answers)) answer = line;
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    // Also covers a request that could not be sent. The run is not repeated: it counts as failed,
    // and the next call starts a new process.
    if (answer.empty()) {
        std::fprintf(stderr,
                     "\nbrisvane-sim: the game worker ended during the run with seed %llu; started again\n",
                     static_cast<unsigned long long>(seed));
        Stop();
        return summary;
    }
    std::ifstream in(dump);
    // With exceptions off, a missing or broken file gives a discarded value, which is no object,
    // so SummariseRun leaves ok false.
    nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
    summary = SummariseRun(parsed);
    if (answer != "0" || !summary.ok) {
        std::fprintf(stderr,
                     "\nbrisvane-sim: the run with seed %llu at accuracy %.2f failed (exit %s); see %s\n",
                     static_cast<unsigned long long>(seed), accuracy, answer.c_str(), log.c_str());
        // A readable dump is not enough: with any answer but "0" Aggregate must count the run as
        // failed.
        summary.ok = false;
        return summary;  // its folder stays for a look
    }
    fs::remove_all(folder, ec);
    return summary;
}

std::vector<Figures> RunAll(const SimOptions& o, const std::function<void(int, int)>& progress) {
    const int total = o.runs * static_cast<int>(o.accuracies.size());
    // Sized once before the threads start, so each can write its own slot without a lock and
    // nothing moves.
    std::vector<RunSummary> results(static_cast<size_t>(total));
    std::error_code ec;
    // Memory-backed by default: each run commits its preferences and keys to disk, and waiting for the
    // disk would cost more than some runs' play.
    fs::path base = o.scratch;
    if (base.empty())
        base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    // The process id keeps two simulators on the same base folder apart.
    const fs::path scratch = base / ("brisvane-sim-" + std::to_string(getpid()));
    std::atomic<int> next{0}, done{0};
    std::mutex m;
    std::condition_variable cv;
    auto work = [&] {
        SimWorker worker(o.game);
        for (int i; (i = next.fetch_add(1)) < total;) {
            // With 100 runs per accuracy, number 130 is the second accuracy with seed offset 30.
            // Each accuracy plays the same seeds, so they can be compared.
            const size_t a = static_cast<size_t>(i / o.runs);
            const uint64_t seed = o.seed + static_cast<uint64_t>(i % o.runs);
            results[static_cast<size_t>(i)] = worker.Run(o.accuracies[a], seed, o.frames,
                                                         (scratch / ("run-" + std::to_string(i))).string());
            done.fetch_add(1);
            cv.notify_one();
        }
    };
    unsigned threads =
        o.threads > 0 ? static_cast<unsigned>(o.threads) : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than runs, but at least one even when there is nothing to run.
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(total, 1)));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (int shown = -1;;) {
        std::unique_lock lock(m);
        // A worker notifies without taking the mutex, so a signal can fall between two waits; the
        // 200 ms limit makes sure the count is looked at again.
        cv.wait_for(lock, std::chrono::milliseconds(200));
        const int d = done.load();
        // Called only from the thread that called RunAll. Since shown starts at -1, the first pass
        // reports even a count of 0.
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
