#pragma once
// Where replays live: <data folder>/replays holds best.replay (the best run) and the last ten runs
// (last-<time>-<n>.replay, the oldest dropped). Every file is signed with the installation's key, and the
// best score is sealed together with its replay under the preference "BestScoreSeal", so an edited record
// or replay is found out.

#include <optional>
#include <string>
#include <vector>

#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayKey.h"

namespace brisvane {

class ReplayStore {
public:
    static constexpr const char* kFolder = "replays";
    static constexpr const char* kBestFile = "best.replay";
    static constexpr const char* kSealKey = "BestScoreSeal";
    static constexpr size_t kLastRuns = 10;

    // The replays folder of a data folder.
    static std::string FolderOf(const std::string& dataFolder);

    // A replay's signed text.
    static std::string SignedText(const Replay& replay, const ReplayKey& key);
    // Writes text to path whole (a temporary file moved into place); false with a log line.
    static bool WriteFile(const std::string& path, const std::string& text);
    // Reads a file of at most kMaxReplayBytes; nothing (and why) otherwise.
    static std::optional<std::string> ReadFile(const std::string& path, std::string& why);

    // Keeps a finished run: as one of the last ten, and as the best run when its score beats the best
    // replay's; a new best also seals the best score. False when nothing could be written.
    static bool Keep(const std::string& dataFolder, const Replay& replay, const ReplayKey& key, bool newBest);
    // The last runs, newest first.
    static std::vector<std::string> LastRuns(const std::string& dataFolder);

    // The seal of a best score and the replay text that made it.
    static std::string Seal(int score, const std::string& replayText, const ReplayKey& key);

    struct Check {
        bool verified = false;
        // What was found: "verified", or what does not hold.
        std::string message;
    };
    // Whether the stored best score (the record's) verifies: the seal is the key's, names this score,
    // and the best replay is unchanged, signed and of this score.
    static Check VerifyBest(const std::string& dataFolder, int recordBest);
    // The best run's replay text when the best score verifies, for the leaderboard; empty (and a log line)
    // otherwise.
    static std::string BestProof(const std::string& dataFolder);
    // Whether a replay's text is signed by this key (and what is wrong when not).
    static Check VerifyText(const std::string& text, const ReplayKey& key);
};

}  // namespace brisvane
