#pragma once
// The balancing simulator's worker: one long-lived game process that plays many runs, each in a child
// forked from it. The worker starts once (program load, libraries, static set-up), so runs skip that
// cost, and each child begins from the same process state (what the worker made once before its first
// run, the same for every run), so a run's figures depend only on its own arguments, never on the runs
// before it. A child ends at once after its run, its files written whole, without freeing its memory.
//
// Requests come one a line on standard input: the run's log file, then the game's arguments, separated
// by tabs. For each the worker answers one line on standard output: the run's exit status, or "signal N"
// when it died of a signal. End of input ends the worker.

#include <functional>
#include <string>
#include <vector>

namespace brisvane {

// The first argument that turns the program into a worker.
inline constexpr const char* kSimWorkerFlag = "--sim-worker";

// Serves requests until end of input; run plays one run from its arguments (without the program name)
// and gives its exit status. Returns the worker's own exit status.
int ServeSimRuns(const std::function<int(const std::vector<std::string>&)>& run);

// True in a run forked by the worker.
bool InSimRun();
// Ends a forked run with its exit status, once its files are whole (pictures written, streams flushed):
// the system takes back its objects and memory faster than their destructors would give them back.
[[noreturn]] void EndSimRun(int status);

// One request line (without its newline) into the log file and the arguments; false when it names no
// log file.
bool ParseSimRequest(const std::string& line, std::string& log, std::vector<std::string>& args);

}  // namespace brisvane
