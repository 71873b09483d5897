/*
 * Runs one command against the preferences of one data folder, with results going to one stream
 * and complaints to another. Leading options are taken off first, then the folder is configured
 * and its preferences are opened, and a Command picks its method from the first word and the
 * number of words. Commands that read check that the preferences are readable. Commands that
 * change something check their arguments first, then take the folder lock, write into the shared
 * preferences and commit. The player record is kept as Base64 text under a single key.
 */
#include "tools/savetool/SaveTool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/serial/Base64.h"
#include "engine/serial/SerialError.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/Preferences.h"
#include "game/progress/GameData.h"
#include "game/replay/ReplayStore.h"

namespace brisvane::savetool {

namespace {

constexpr const char* kUsage =
    "usage: brisvane-save [--data-dir DIR] COMMAND\n"
    "  show                          the stored record as JSON, with whether its best score verifies\n"
    "  export                        the stored record's text (Base64), for a backup\n"
    "  import FILE|-                 store a record exported before (checked first)\n"
    "  reset                         store a fresh record, as on a first launch\n"
    "  prefs list                    every preference with its kind and value\n"
    "  prefs get KEY                 one preference's value\n"
    "  prefs set KEY VALUE --int|--text\n"
    "The data folder defaults to the game's own; the preferences are DIR/prefs.db. import, reset and\n"
    "prefs set are refused while the game runs on the folder.\n";

// Ordered JSON keeps the fields in the order they are assigned here. Enums are written as their
// integer values.
nlohmann::ordered_json ToJson(const PlayerStatistics& r) {
    nlohmann::ordered_json j;
    j["_currentCostume"] = static_cast<int>(r._currentCostume);
    nlohmann::ordered_json costumes = nlohmann::ordered_json::object();
    for (const auto& [costume, info] : r._costume) {
        nlohmann::ordered_json entry;
        entry["isUnlockCostume"] = info.isUnlockCostume;
        entry["costumeType"] = static_cast<int>(info.costumeType);
        entry["isConditionalCostume"] = info.isConditionalCostume;
        // JSON object keys must be strings, so the costume's number becomes text: costume 2 is
        // stored under "2".
        costumes[std::to_string(static_cast<int>(costume))] = entry;
    }
    j["_costume"] = costumes;
    j["_bestScore"] = r._bestScore;
    j["_bonusLevel"] = r._bonusLevel;
    j["_bonusScore"] = r._bonusScore;
    j["_costumeNum"] = r.CostumeNum();
    j["_isCH1Clear"] = r._isCH1Clear;
    j["_isCH2Clear"] = r._isCH2Clear;
    j["_isCH3Clear"] = r._isCH3Clear;
    j["_coin"] = r._coin;
    j["_reviewTiming"] = static_cast<int>(r._reviewTiming);
    return j;
}

// Strips the line ends and blanks a text file or a pipe adds around the Base64 text.
std::string Trimmed(std::string text) {
    const auto blank = [](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    // A text of nothing but blanks is already empty here, so start stays 0. It never passes
    // text.size(), which substr needs in order not to throw.
    std::size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

// A record is a few kilobytes: a larger input is refused unread, and at most one byte past the limit is read,
// so that /dev/zero or an endless pipe end at once.
constexpr std::size_t kMaxImportText = std::size_t{1} << 20;

// Reads up to kMaxImportText + 1 bytes; false on a read error.
bool ReadCapped(std::istream& in, std::string& text) {
    // The extra byte tells a full input from one that is too long: 1048576 bytes are accepted,
    // while a count of 1048577 means there was more to read.
    text.assign(kMaxImportText + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // An input shorter than the buffer sets the end-of-file and fail bits, which is the normal
    // case here. So only the bad bit, a real read error, counts.
    return !in.bad();
}

// Holds the streams by reference, so they must outlive it. The methods behind the commands return
// the exit status. The bool helpers have already printed the reason when they return false, so
// their callers just return 1.
class Command {
public:
    Command(std::istream& in, std::ostream& out, std::ostream& err) : _in(in), _out(out), _err(err) {}

    // Needs at least one word, since the first is read unchecked. The word count is part of each
    // match, so a surplus word, as in "show all", leads to the usage text instead of being
    // ignored.
    int Run(const std::vector<std::string>& words) {
        const std::string& verb = words[0];
        if (verb == "show" && words.size() == 1) return Show();
        if (verb == "export" && words.size() == 1) return Export();
        if (verb == "import" && words.size() == 2) return Import(words[1]);
        if (verb == "reset" && words.size() == 1) return Reset();
        if (verb == "prefs" && words.size() == 2 && words[1] == "list") return List();
        if (verb == "prefs" && words.size() == 3 && words[1] == "get") return Get(words[2]);
        if (verb == "prefs" && words.size() == 5 && words[1] == "set") {
            // The kind flag may stand anywhere after "set".
            std::vector<std::string> rest;
            std::string kind;
            for (std::size_t i = 2; i < words.size(); ++i) {
                // Only the first flag becomes the kind, and a later one is kept as an ordinary
                // word. "prefs set k --text --int" therefore stores the text "--int" under k.
                if ((words[i] == "--int" || words[i] == "--text") && kind.empty())
                    kind = words[i];
                else
                    rest.push_back(words[i]);
            }
            if (kind.empty() || rest.size() != 2) return Usage();
            return Set(rest[0], rest[1], kind);
        }
        return Usage();
    }

private:
    // Valid only between OpenShared and CloseShared, which the free function Run places around the
    // command.
    engine::Preferences& Prefs() { return engine::Preferences::Shared(); }

    // Returns the status as well, so a caller can print and leave with one return statement.
    int Fail(const std::string& message) {
        _err << "brisvane-save: " << message << "\n";
        return 1;
    }

    int Usage() {
        _err << kUsage;
        return 2;
    }

    // False (with a message) when the preferences could not be read at all.
    bool CanRead() {
        if (Prefs().Readable()) return true;
        Fail("cannot read " + Prefs().Path() + ": " + Prefs().LastError());
        return false;
    }

    // Before any change: the game must not be running on the folder (it would write its own record over
    // this one at its next save), and the preferences must be writable. Holds the folder's lock until exit.
    bool CanChange() {
        const std::string& folder = engine::Platform::DataFolder();
        // Kept in a member, not a local, because the lock must still be held while the caller
        // writes and commits after this method has returned.
        _lock.emplace(folder, engine::FolderLock::Mode::Shared);
        if (_lock->Busy()) {
            Fail("refused: the game is running on " + folder + " (" + _lock->Problem() +
                 "); quit it and try again; nothing was changed");
            return false;
        }
        // Asked only with the lock in hand, so a running game is reported first.
        if (Prefs().Writable()) return true;
        Fail("cannot change " + Prefs().Path() + ": " + Prefs().LastError() + "; nothing was changed");
        return false;
    }

    // Commits the writes; false (with the reason) when they did not reach the disk.
    bool Commit() {
        if (Prefs().Save()) return true;
        Fail("could not save to " + Prefs().Path() + ": " + Prefs().LastError() + "; nothing was changed");
        // The message above is built before the drop, so LastError is read straight after the save
        // that failed.
        Prefs().DropPending();
        return false;
    }

    // The stored record's text, or a message on err.
    bool StoredText(std::string& text) {
        if (!CanRead()) return false;
        text = Prefs().GetString(GameData::kGameDataKey, "");
        if (!text.empty()) return true;
        Fail("no record is stored in " + Prefs().Path());
        return false;
    }

    // Decodes the stored text, turns it into JSON and adds the verdict on the best score. A score
    // that does not verify is no failure: the record is still printed and the status is still 0.
    int Show() {
        std::string text;
        if (!StoredText(text)) return 1;
        try {
            const PlayerStatistics record = GameData::ByteArrayToObject(engine::serial::Base64::Decode(text));
            nlohmann::ordered_json j = ToJson(record);
            // Whether the best score is the one sealed with its replay by this installation's key.
            const ReplayStore::Check check =
                ReplayStore::VerifyBest(engine::Platform::DataFolder(), record._bestScore);
            // Added after ToJson has filled the object, so it comes out as the last key.
            j["bestScoreCheck"] = check.message;
            _out << j.dump(2) << "\n";
            // Told on the error stream as well, which leaves the output pure JSON for a program
            // that reads it.
            if (!check.verified) _err << "brisvane-save: the best score is " << check.message << "\n";
        } catch (const engine::serial::SerialError& e) {
            return Fail(std::string("the stored record cannot be read: ") + e.what());
        }
        return 0;
    }

    // Writes the text without decoding it, so even a record that Show cannot read can be backed
    // up. Import trims off the line end added here.
    int Export() {
        std::string text;
        if (!StoredText(text)) return 1;
        _out << text << "\n";
        return 0;
    }

    // Reads, measures, trims and decodes the input before it takes the lock, so a bad file is
    // refused without touching the preferences.
    int Import(const std::string& file) {
        std::string text;
        if (file == "-") {
            if (!ReadCapped(_in, text)) return Fail("cannot read the standard input");
        } else {
            std::error_code ec;
            // On Linux a folder can be opened as a file and fails only when read, so it gets its
            // own message. With the error code a missing path gives false instead of throwing, and
            // the open below reports it.
            if (std::filesystem::is_directory(file, ec))
                return Fail("cannot read " + file + ": it is a folder");
            // A stream keeps no reason for a failed open, so errno is used. Clearing it first
            // prevents an older error from being reported, and if it stays 0 no reason is added.
            errno = 0;
            std::ifstream f(file, std::ios::binary);
            if (!f)
                return Fail("cannot read " + file + (errno ? std::string(": ") + std::strerror(errno) : ""));
            if (!ReadCapped(f, text)) return Fail("cannot read " + file);
        }
        // Measured before trimming, so blanks around the text count towards the limit.
        if (text.size() > kMaxImportText)
            return Fail("refused: " + (file == "-" ? std::string("the input") : file) +
                        " holds more than 1 MiB, and a player record is a few KB; nothing was changed");
        text = Trimmed(std::move(text));
        try {
            // The decoded record is thrown away: the call serves only to raise SerialError on text
            // that is no record.
            GameData::ByteArrayToObject(engine::serial::Base64::Decode(text));
        } catch (const engine::serial::SerialError& e) {
            return Fail(std::string("refused: this is not a Brisvane player record (") + e.what() +
                        "); nothing was changed");
        }
        if (!CanChange()) return 1;
        // Stores the given text itself, not a new encoding of the decoded record, so an exported
        // record comes back unchanged.
        Prefs().SetString(GameData::kGameDataKey, text);
        if (!Commit()) return 1;
        _out << "imported the record into " << Prefs().Path() << "\n";
        return 0;
    }

    // The fresh record is what PlayerStat holds after Initialize, turned into bytes and then
    // Base64, the reverse of the steps in Show.
    int Reset() {
        if (!CanChange()) return 1;
        GameData::Initialize();
        std::string text;
        try {
            text = engine::serial::Base64::Encode(GameData::ObjectToByteArray(GameData::PlayerStat()));
        } catch (const engine::serial::SerialError& e) {
            // Leaves before SetString, so the record stored earlier stays in place.
            return Fail(std::string("cannot make a fresh record: ") + e.what());
        }
        Prefs().SetString(GameData::kGameDataKey, text);
        if (!Commit()) return 1;
        _out << "stored a fresh record in " << Prefs().Path() << "\n";
        return 0;
    }

    int List() {
        if (!CanRead()) return 1;
        auto entries = Prefs().List();
        // Sorted by key, so the listing does not depend on the order the store returns.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        for (const auto& e : entries)
            _out << e.key << "\t" << (e.isInt ? "int" : "text") << "\t"
                 << (e.isInt ? std::to_string(e.intValue) : e.textValue) << "\n";
        return 0;
    }

    // Searches the listed entries because each carries its kind, so the caller need not say
    // whether the value is a number or text.
    int Get(const std::string& key) {
        if (key.empty()) return Fail("refused: a preference needs a key");
        if (!CanRead()) return 1;
        for (const auto& e : Prefs().List())
            if (e.key == key) {
                _out << (e.isInt ? std::to_string(e.intValue) : e.textValue) << "\n";
                return 0;
            }
        return Fail("no preference " + key);
    }

    // Checks key, kind and value before CanChange, so a mistyped number takes no lock and changes
    // nothing.
    int Set(const std::string& key, const std::string& value, const std::string& kind) {
        if (key.empty()) return Fail("refused: a preference needs a key; nothing was changed");
        if (kind != "--text" && kind != "--int") return Usage();
        int v = 0;
        if (kind == "--int") {
            // The whole value must be a number that fits an int. "-7" passes; "12x" stops before
            // its end, "+5" and " 5" do not parse, and "3000000000" is out of range.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc() || end != value.data() + value.size() || value.empty())
                return Fail("not a 32-bit integer: " + value);
        }
        if (!CanChange()) return 1;
        if (kind == "--text")
            Prefs().SetString(key, value);
        else
            Prefs().SetInt(key, v);
        return Commit() ? 0 : 1;
    }

    std::istream& _in;
    std::ostream& _out;
    std::ostream& _err;
    // Empty until CanChange fills it, so the commands that only read never take the lock. It is
    // released with the Command.
    std::optional<engine::FolderLock> _lock;
};

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // Options come before the command; everything from the command on is its own.
    std::string dataDir;
    std::size_t i = 0;
    // The rfind call tests whether the word starts with a dash. For "--data-dir d import -" the
    // loop takes the first two words and stops at import, so the final dash reaches the command as
    // its file name. A --data-dir without a value falls through to the usage error.
    for (; i < args.size() && args[i].rfind("-", 0) == 0; ++i) {
        if (args[i] == "--data-dir" && i + 1 < args.size()) {
            dataDir = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            // Help that was asked for is a result, so it goes to out with status 0. The same text
            // after a mistake goes to err with status 2.
            out << kUsage;
            return 0;
        } else {
            err << kUsage;
            return 2;
        }
    }
    const std::vector<std::string> words(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    if (words.empty()) {
        err << kUsage;
        return 2;
    }
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    engine::Platform::Settings settings;
    settings.dataFolder = dataDir;
    settings.headless = true;
    engine::Platform::Configure(settings);
    // DataFolder is asked only after Configure, so that it reflects the settings. The preferences
    // must be open before the command runs, because it reaches them through the shared instance.
    engine::Preferences::OpenShared(engine::Platform::DataFolder() + "/prefs.db");
    // The Command is a temporary, so it and any lock it holds are gone before the preferences are
    // closed. Each changing command has to commit by itself.
    const int status = Command(in, out, err).Run(words);
    engine::Preferences::CloseShared();
    return status;
}

}  // namespace brisvane::savetool
