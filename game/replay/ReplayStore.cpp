/*
 * Keeps signed replays as files and ties the best score to its replay with a seal in the
 * preferences. Keep writes a finished run, prunes the older ones and, for a new best, writes a
 * second copy and then its seal. VerifyBest walks that chain backwards, from the recorded score
 * through the seal and the file's digest to the replay's own signature. One installation key signs
 * both replays and seals, so losing it makes earlier ones fail verification.
 */
#include "game/replay/ReplayStore.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/progress/GameData.h"

namespace brisvane {

namespace fs = std::filesystem;

std::string ReplayStore::FolderOf(const std::string& dataFolder) {
    return dataFolder + "/" + kFolder;
}

// The signature covers the formatted text up to its own line, so VerifyText checks it against the
// parsed body and not the whole file.
std::string ReplayStore::SignedText(const Replay& replay, const ReplayKey& key) {
    std::string text = FormatReplay(replay);
    text += "signature " + key.Sign(text) + "\n";
    return text;
}

// Replaces path in one step by renaming a finished temporary file. On failure an existing file at
// path stays as it was.
bool ReplayStore::WriteFile(const std::string& path, const std::string& text) {
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the test, so that an error in writing buffered text shows in the stream's
        // state. The block then closes the file before the rename.
        out.flush();
        if (!out) {
            engine::Log::Error("Replays: cannot write " + temp);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        engine::Log::Error("Replays: cannot move " + temp + " to " + path + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<std::string> ReplayStore::ReadFile(const std::string& path, std::string& why) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        why = path + " is not a file";
        return std::nullopt;
    }
    // The size is checked before anything is loaded, so an oversized file never reaches memory.
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxReplayBytes) {
        why = ec ? path + ": " + ec.message() : path + " is larger than any replay";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // This catches a file that could not be opened. An empty file sets the failure on the output
    // stream instead, so it is returned as an empty string for the parser to judge.
    if (!in) {
        why = "cannot read " + path;
        return std::nullopt;
    }
    return text.str();
}

bool ReplayStore::Keep(const std::string& dataFolder, const Replay& replay, const ReplayKey& key,
                       bool newBest) {
    const std::string folder = FolderOf(dataFolder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        engine::Log::Error("Replays: cannot make " + folder + ": " + ec.message());
        return false;
    }
    const std::string text = SignedText(replay, key);
    // Zero-padded, so names sort by age.
    char name[64];
    // Runs of one process share clockMs and are told apart by endFrame: 1700000000000 and 5230
    // give "last-1700000000000-005230.replay".
    std::snprintf(name, sizeof name, "last-%013lld-%06llu.replay", static_cast<long long>(replay.clockMs),
                  static_cast<unsigned long long>(replay.endFrame));
    bool ok = WriteFile(folder + "/" + name, text);
    const std::vector<std::string> runs = LastRuns(dataFolder);
    // The list is newest first, so everything from index kLastRuns on is the oldest. A failed
    // removal doesn't change the result.
    for (size_t i = kLastRuns; i < runs.size(); ++i) fs::remove(runs[i], ec);
    if (newBest) {
        // The seal is saved only once the file is in place. If the write fails, the earlier best
        // file and its seal still agree.
        if (WriteFile(folder + "/" + kBestFile, text)) {
            engine::Preferences& prefs = engine::Preferences::Shared();
            prefs.SetString(kSealKey, Seal(replay.score, text, key));
            // Save stands first in the condition so that it runs even when writing the last-run
            // file failed.
            ok = prefs.Save() && ok;
        } else {
            ok = false;
        }
    }
    return ok;
}

std::vector<std::string> ReplayStore::LastRuns(const std::string& dataFolder) {
    std::vector<std::string> runs;
    std::error_code ec;
    // With the error code given, a missing folder yields an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(FolderOf(dataFolder), ec)) {
        const std::string file = entry.path().filename().string();
        // A temporary file ends in ".new", so its extension keeps it out of the list.
        if (file.rfind("last-", 0) == 0 && entry.path().extension() == ".replay")
            runs.push_back(entry.path().string());
    }
    std::sort(runs.rbegin(), runs.rend());
    return runs;
}

// For score 23 the seal reads "23 digest mac", where mac signs "best-score 23 digest". The digest
// is of the whole replay file, signature line included, so the text passed here must be exactly
// what was written.
std::string ReplayStore::Seal(int score, const std::string& replayText, const ReplayKey& key) {
    const std::string digest = Sha256Hex(replayText);
    const std::string what = std::to_string(score) + " " + digest;
    return what + " " + key.Sign("best-score " + what);
}

std::string ReplayStore::BestProof(const std::string& dataFolder) {
    const int best = GameData::PlayerStat()._bestScore;
    const Check check = VerifyBest(dataFolder, best);
    if (!check.verified) {
        engine::Log::Warning("Best score " + std::to_string(best) + " is " + check.message);
        return {};
    }
    std::string why;
    return ReadFile(FolderOf(dataFolder) + "/" + kBestFile, why).value_or("");
}

// Shows that the text is unchanged since this key signed it; the run itself is not played again to
// confirm the score.
ReplayStore::Check ReplayStore::VerifyText(const std::string& text, const ReplayKey& key) {
    const ParsedReplay parsed = ParseReplay(text);
    if (!parsed.replay) return {false, "the replay cannot be read: " + parsed.error};
    if (parsed.signature.empty()) return {false, "the replay is not signed"};
    if (!key.Verify(parsed.body, parsed.signature))
        return {false, "the replay's signature does not match (the replay was changed, or signed elsewhere)"};
    return {true, "verified"};
}

ReplayStore::Check ReplayStore::VerifyBest(const std::string& dataFolder, int recordBest) {
    // Checking never creates a key, as a fresh one could not match a seal made before it.
    const std::optional<ReplayKey> key = ReplayKey::Load(dataFolder, false);
    const std::string seal = engine::Preferences::Shared().GetString(kSealKey, "");
    // A new installation passes here even without a key. A score of 0 with a seal present goes on
    // to the full check.
    if (recordBest == 0 && seal.empty()) return {true, "verified (no best score yet)"};
    if (!key) return {false, "not verified: this installation has no signing key"};
    if (seal.empty())
        return {false, "not verified: the best score " + std::to_string(recordBest) + " has no seal"};
    std::istringstream words(seal);
    int score = -1;
    std::string digest, mac;
    // The signed phrase is rebuilt from the parsed score and digest, so a change to either makes
    // the signature fail.
    if (!(words >> score >> digest >> mac) ||
        !key->Verify("best-score " + std::to_string(score) + " " + digest, mac))
        return {false, "not verified: the seal of the best score was changed"};
    // The seal has proved genuine by now, so a difference is put down to the record.
    if (score != recordBest)
        return {false, "not verified: the record's best score " + std::to_string(recordBest) +
                           " is not the sealed " + std::to_string(score) + " (the record was edited)"};
    std::string why;
    const std::optional<std::string> text = ReadFile(FolderOf(dataFolder) + "/" + kBestFile, why);
    if (!text) return {false, "not verified: the best run's replay is missing (" + why + ")"};
    if (Sha256Hex(*text) != digest) return {false, "not verified: the best run's replay was changed"};
    Check c = VerifyText(*text, *key);
    if (!c.verified) return {false, "not verified: " + c.message};
    return {true, "verified"};
}

}  // namespace brisvane
