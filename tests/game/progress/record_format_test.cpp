/*
 * Holds GameData's byte format for a PlayerStatistics against reference records, kept as pairs of
 * a readable description and the Base64 of the stream. ParseDescription and Describe handle the
 * text side, ObjectToByteArray and ByteArrayToObject the byte side, so writing and reading are
 * checked apart from each other. Damaged input goes one of two ways: graphs altered through
 * Spoiled must be refused with SerialError, while records with missing or odd values must be read
 * with mends that are reported and logged. A Mono program, where installed, serves as a second
 * opinion in both directions. GameData's own record is shared state, so tests that use
 * PlayerStat() call Initialize() first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "HeadlessApp.h"
#include "RecordText.h"
#include "engine/serial/Base64.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "engine/serial/SerialError.h"
#include "game/progress/GameData.h"
#include "game/progress/PlayerStatisticsFormat.h"

namespace brisvane {
namespace {

using engine::serial::Base64;
using engine::serial::Object;
using engine::serial::SerialError;
using engine::serial::Value;

// A file that can't be opened gives an empty string, not an error, so a missing fixture first
// shows as a failed comparison or decode in the test that asked for it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Trailing line ends are cut, so a fixture may end with a newline or not. Base64 is compared in
// this bare form; callers add one "\n" back to a description, because Describe ends its text with
// one.
std::string FixtureText(const std::string& name) {
    std::string t = ReadFile(std::string(BRISVANE_FIXTURES_DIR) + "/nrbf/" + name);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

class RecordFormat : public ::testing::Test {
protected:
    // Made anew for each test, as gtest builds a fixture object per TEST_F. The mending test reads
    // its log.
    engine::test::HeadlessApp app;
};

TEST_F(RecordFormat, WritesTheReferenceRecordsByteForByte) {
    for (const char* seed : {"record-seed0", "record-seed1"}) {
        // The record comes from the description, not from decoding the .b64 file, so an error
        // shared by reader and writer can't cancel itself out here.
        const PlayerStatistics r = test::ParseDescription(FixtureText(std::string(seed) + ".txt") + "\n");
        EXPECT_EQ(Base64::Encode(GameData::ObjectToByteArray(r)), FixtureText(std::string(seed) + ".b64"))
            << seed;
    }
}

TEST_F(RecordFormat, ReadsTheReferenceRecords) {
    for (const char* seed : {"record-seed0", "record-seed1"}) {
        const std::string description = FixtureText(std::string(seed) + ".txt") + "\n";
        const PlayerStatistics r =
            GameData::ByteArrayToObject(Base64::Decode(FixtureText(std::string(seed) + ".b64")));
        EXPECT_EQ(test::Describe(r), description) << seed;
        EXPECT_EQ(r, test::ParseDescription(description)) << seed;
    }
}

TEST_F(RecordFormat, AFreshRecordIsTheFirstReferenceRecord) {
    // The stream carries the table's version, so the bytes match only if the table has been built
    // once since the reset; building it again would raise the version and change them.
    GameData::Initialize();
    EXPECT_EQ(Base64::Encode(GameData::ObjectToByteArray(GameData::PlayerStat())),
              FixtureText("record-seed0.b64"));
}

TEST_F(RecordFormat, RoundTripsEqualInEveryFieldAndEntry) {
    // The fixed seed repeats the same sequence on every run, so a failing record comes up again;
    // the ASSERT stops at the first one and prints it.
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        const PlayerStatistics r = test::RandomRecord(rng);
        const PlayerStatistics back = GameData::ByteArrayToObject(GameData::ObjectToByteArray(r));
        ASSERT_EQ(back, r) << test::Describe(r);
    }
    // A table built twice keeps its higher version through the round trip.
    GameData::Initialize();
    GameData::CostumeInitialize();
    const PlayerStatistics& twice = GameData::PlayerStat();
    // 67 fits 33 adds, one clear and 33 more adds (33 + 1 + 33), with each step raising the
    // version by one as in the dictionary's own tests.
    EXPECT_EQ(twice._costume.Version(), 67);
    EXPECT_EQ(GameData::ByteArrayToObject(GameData::ObjectToByteArray(twice)), twice);
}

TEST_F(RecordFormat, ReadsRecordsOfAnyLibraryName) {
    auto bytes = Base64::Decode(FixtureText("record-seed1.b64"));
    const std::string from = "Brisvane", to = "Elsewher";  // same length keeps every length prefix valid
    int replaced = 0;
    // The bound adds to i instead of subtracting from bytes.size(), which is unsigned and would
    // wrap for a stream shorter than the name.
    for (std::size_t i = 0; i + from.size() <= bytes.size(); ++i)
        if (std::equal(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) {
            std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
            ++replaced;
        }
    // Without this check a search that found nothing would leave the stream unchanged, and the
    // comparison below would pass without testing anything.
    ASSERT_GT(replaced, 3);
    EXPECT_EQ(test::Describe(GameData::ByteArrayToObject(bytes)), FixtureText("record-seed1.txt") + "\n");
}

// Reads the first reference record as a graph, spoils it, and writes it again.
std::vector<std::uint8_t> Spoiled(const std::function<void(engine::serial::Graph&, Object& root)>& spoil) {
    // The fixture is parsed afresh on each call, so the damage of one case can't carry over into
    // the next.
    auto g = engine::serial::NrbfReader().Read(Base64::Decode(FixtureText("record-seed0.b64")));
    spoil(g, *g.Root());
    // The writer is handed only the root, so damage has to be reachable from there to end up in
    // the bytes.
    return engine::serial::NrbfWriter().Write(*g.Root());
}

// These helpers return references into the graph, so assigning through them changes what Spoiled
// writes. They follow object pointers unchecked and suit only the intact part of a graph.
Object& Dict(Object& root) {
    return *root.Member("_costume")->object;
}
Object& PairsOf(Object& root) {
    return *Dict(root).Member("KeyValuePairs")->object;
}
// i is a position in the stored array, not a costume value. Within a pair, items[0] is the key and
// items[1] the costume entry.
Object& Pair(Object& root, int i) {
    return *PairsOf(root).items[static_cast<std::size_t>(i)].object;
}

TEST_F(RecordFormat, RefusesEverythingButAPlayerRecord) {
    using Spoil = std::function<void(engine::serial::Graph&, Object&)>;
    const std::pair<const char*, Spoil> cases[] = {
        {"root of another class",
         [](auto& g, Object& root) {
             // A type is altered through what OwnType returns, and the object is then pointed at
             // it; the other cases that change a type follow the same two steps.
             auto& t = g.OwnType(*root.type);
             t.name = "PlayerStatisticz";
             root.type = &t;
         }},
        {"a member missing",
         [](auto& g, Object& root) {
             auto& t = g.OwnType(*root.type);
             // Names, types and values run in parallel, so all three lose their last element.
             // Shortening just one would put them out of step and test a malformed object instead
             // of a missing member.
             t.memberNames.pop_back();
             t.memberTypes.pop_back();
             root.type = &t;
             root.items.pop_back();
         }},
        {"an int member holding a boolean",
         [](auto& g, Object& root) {
             auto& t = g.OwnType(*root.type);
             // Declared type and value change together, which keeps the stream consistent in
             // itself; the only thing wrong is that this member should be an int.
             t.memberTypes[2] = engine::serial::MemberType::Primitive(engine::serial::PrimitiveType::Boolean);
             root.type = &t;
             root.items[2] = Value::Boolean(true);
         }},
        {"an enumeration of the wrong type",
         [](auto&, Object& root) { *root.Member("_currentCostume") = *root.Member("_reviewTiming"); }},
        {"a null costume table", [](auto&, Object& root) { *root.Member("_costume") = Value::Null(); }},
        {"a repeated costume key",
         [](auto&, Object& root) { Pair(root, 5).items[0] = Pair(root, 4).items[0]; }},
        {"a negative hash size",
         [](auto&, Object& root) { *Dict(root).Member("HashSize") = Value::Int32(-1); }},
        {"a null costume entry", [](auto&, Object& root) { Pair(root, 3).items[1] = Value::Null(); }},
        {"a null pair", [](auto&, Object& root) { PairsOf(root).items[3] = Value::Null(); }},
        {"a costume entry of another class",
         [](auto& g, Object& root) {
             // The renamed type is set on the first pair's entry alone, so the reader has to check
             // the class of the entries themselves and not just that of the table.
             Object& info = *Pair(root, 0).items[1].object;
             auto& t = g.OwnType(*info.type);
             t.name = "CostumeInfo";
             info.type = &t;
         }},
    };
    for (const auto& [name, spoil] : cases) {
        // Spoiling happens outside EXPECT_THROW, so an error raised while building the bytes can't
        // pass for a refusal by the reader.
        const auto bytes = Spoiled(spoil);
        EXPECT_THROW(GameData::ByteArrayToObject(bytes), SerialError) << name;
    }
    // Sanity: the unspoiled graph is accepted.
    EXPECT_NO_THROW(GameData::ByteArrayToObject(Spoiled([](auto&, Object&) {})));
}

using Entries = std::vector<PlayerStatistics::CostumeMap::Entry>;
using Info = PlayerStatistics::CostumeInfo;
using TYPE = Enums::COSTUME_TYPE;

Entries EntriesOf(const PlayerStatistics& r) {
    return {r._costume.begin(), r._costume.end()};
}

// entries is taken by value, so the caller's list stays whole, and the remaining entries keep
// their order.
Entries Without(Entries entries, std::initializer_list<int> costumes) {
    std::erase_if(entries, [&](const auto& e) {
        return std::find(costumes.begin(), costumes.end(), static_cast<int>(e.first)) != costumes.end();
    });
    return entries;
}

// The additions go last, because that is where mending puts the costumes it fills in: after the
// ones that were read.
Entries Plus(Entries entries, const Entries& more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// r with its table rebuilt from entries, added in order.
PlayerStatistics WithEntries(PlayerStatistics r, const Entries& entries) {
    // Starting from an empty table makes the version equal the number of successful adds. With 17
    // missing, the stored table is at 32, and filling it in brings it to 33, the same as the 33
    // adds that build the expected table.
    r._costume = {};
    for (const auto& [costume, info] : entries) r._costume.Add(costume, info);
    return r;
}

// No range check, so that the cases can form values such as 40 and 99 that name no costume.
Enums::COSTUME C(int value) {
    return static_cast<Enums::COSTUME>(value);
}

// Records an older build or damage could leave: each is read with the listed mends, and comes out as the
// expected record, which reads back unchanged.
TEST_F(RecordFormat, MendsCostumeTablesAndEnumerationsOutsideTheirValues) {
    const PlayerStatistics base = test::ParseDescription(FixtureText("record-seed1.txt") + "\n");
    const Entries all = EntriesOf(base);
    Entries forty = all;
    // The extra entry sits among the valid ones, so dropping it must also leave the order of its
    // neighbours alone.
    forty.insert(forty.begin() + 5, {C(40), Info(TYPE::Epic, true, false)});
    const PlayerStatistics withForty = WithEntries(base, forty);
    // stored and expected are functions, so a record is built only when its case runs. This
    // matters for the empty table, whose expected record resets GameData's own.
    struct Case {
        const char* name;
        std::function<PlayerStatistics()> stored;
        std::function<PlayerStatistics()> expected;
        // Compared as a whole list, so a mend that is unlisted, reworded or out of order fails the
        // case.
        std::vector<std::string> repairs;
    };
    const Case cases[] = {
        {"one missing entry",
         [&] { return WithEntries(base, Without(all, {17})); },
         [&] {
             return WithEntries(base, Plus(Without(all, {17}), {{C(17), Info(TYPE::Rare, false, false)}}));
         },
         {"the costume table lacked 17: filled from the initial table"}},
        {"three missing entries, one of them owned from the start",
         [&] {
             return WithEntries(base, Without(all, {2, 31, 32}));
         },
         [&] {
             // The three come back in ascending order with their initial values, so costume 2 is
             // unlocked again while 31 and 32 are not.
             return WithEntries(base,
                                Plus(Without(all, {2, 31, 32}), {{C(2), Info(TYPE::Rare, true, false)},
                                                                 {C(31), Info(TYPE::Normal, false, true)},
                                                                 {C(32), Info(TYPE::Epic, false, true)}}));
         },
         {"the costume table lacked 2, 31, 32: filled from the initial table"}},
        {"an extra value 40",
         [&] { return withForty; },
         [&] {
             // Dropping an entry changes neither the version nor the bucket count of the stored table.
             PlayerStatistics r = base;
             // WithEntries(base, all) would not do here: its 33 adds end at version 33, while the
             // stored table took 34 adds and stays at 34 after the drop. Restore sets the version
             // directly.
             r._costume = *PlayerStatistics::CostumeMap::Restore(withForty._costume.Version(),
                                                                 withForty._costume.HashSize(), all);
             return r;
         },
         {"costume value 40 is no costume: dropped from the table"}},
        {"a current costume of 99",
         [&] {
             PlayerStatistics r = base;
             r._currentCostume = C(99);
             return r;
         },
         [&] {
             PlayerStatistics r = base;
             r._currentCostume = Enums::COSTUME::Normal;
             return r;
         },
         {"_currentCostume 99 is no costume: set to Normal (0)"}},
        {"a current costume of 33, the count of costumes",
         [&] {
             PlayerStatistics r = base;
             // Costumes run from 0 to 32, so Count is the first value past the end, the one that a
             // check off by one would let through.
             r._currentCostume = Enums::COSTUME::Count;
             return r;
         },
         [&] {
             PlayerStatistics r = base;
             r._currentCostume = Enums::COSTUME::Normal;
             return r;
         },
         {"_currentCostume 33 is no costume: set to Normal (0)"}},
        {"a review timing of -3",
         [&] {
             PlayerStatistics r = base;
             r._reviewTiming = static_cast<Enums::REVIEW_TIMING>(-3);
             return r;
         },
         [&] {
             PlayerStatistics r = base;
             r._reviewTiming = Enums::REVIEW_TIMING::FIRST_GACHA_PLAY;
             return r;
         },
         {"_reviewTiming -3 is out of range: set to FIRST_GACHA_PLAY (1)"}},
        {"a costume type of 9",
         [&] {
             PlayerStatistics r = base;
             r._costume[Enums::COSTUME::Witch].costumeType = static_cast<TYPE>(9);
             // Unlocked beforehand to show that the mend replaces only the type: the expected
             // entry has the initial Epic but is still unlocked.
             r._costume[Enums::COSTUME::Witch].isUnlockCostume = true;
             return r;
         },
         [&] {
             PlayerStatistics r = base;
             r._costume[Enums::COSTUME::Witch] = Info(TYPE::Epic, true, false);
             return r;
         },
         {"costume 6 had costume type 9: set to its initial 2"}},
        {"an empty table, as the runtime writes one that never held an entry",
         [&] { return WithEntries(base, {}); },
         [&] {
             // The stored table is empty and at version 0, so filling it takes the same 33 adds as
             // building the initial table, and the versions agree.
             GameData::Initialize();
             PlayerStatistics r = base;
             r._costume = GameData::PlayerStat()._costume;
             return r;
         },
         {"the costume table lacked 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, "
          "20, "
          "21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32: filled from the initial table"}},
    };
    for (const Case& c : cases) {
        // Writing must pass odd values through untouched, since the mends are expected to be
        // reported by the read.
        const auto bytes = GameData::ObjectToByteArray(c.stored());
        std::vector<std::string> repairs;
        // Cleared for each case, so a message logged by an earlier one can't satisfy the check
        // below.
        app.Log().Clear();
        const PlayerStatistics read = GameData::ByteArrayToObject(bytes, &repairs);
        EXPECT_EQ(repairs, c.repairs) << c.name;
        for (const std::string& r : c.repairs)
            EXPECT_TRUE(app.Log().Contains("GameData mended: " + r)) << c.name << ": not logged: " << r;
        const PlayerStatistics expected = c.expected();
        EXPECT_EQ(test::Describe(read), test::Describe(expected)) << c.name;
        EXPECT_EQ(read._costume.Version(), expected._costume.Version()) << c.name;
        EXPECT_EQ(read._costume.HashSize(), expected._costume.HashSize()) << c.name;
        // A mended record must be stable: written and read again it comes back equal, with nothing
        // left to mend.
        repairs.clear();
        EXPECT_EQ(GameData::ByteArrayToObject(GameData::ObjectToByteArray(read), &repairs), read) << c.name;
        EXPECT_TRUE(repairs.empty()) << c.name;
    }
}

TEST_F(RecordFormat, RefusesMoreBytesThanARecordTakes) {
    // A valid stream of a million booleans: refused by its size before anything is parsed.
    std::vector<std::uint8_t> bytes = {0, 1, 0, 0,  0, 0xFF, 0xFF, 0xFF, 0xFF, 1,    0,    0,    0, 0,
                                       0, 0, 0, 15, 1, 0,    0,    0,    0x40, 0x42, 0x0F, 0x00, 1};
    // The number of elements appended must agree with the length stated in the bytes above, or the
    // reader would run short or find bytes left over.
    bytes.resize(bytes.size() + 1000000, 1);
    bytes.push_back(11);
    // Shows that the stream itself is well formed, so the refusal below comes from GameData and
    // not from the reader.
    EXPECT_NO_THROW(engine::serial::NrbfReader().Read(bytes));
    try {
        GameData::ByteArrayToObject(bytes);
        ADD_FAILURE() << "accepted";
    } catch (const SerialError& e) {
        // The message is checked because a stream without a player record would raise a
        // SerialError in any case; only the text shows that the size was the reason.
        EXPECT_NE(std::string(e.what()).find("more than any record takes"), std::string::npos) << e.what();
    }
}

// Compiles the record's types with Mono (as library "Brisvane") and converts a file with it.
class MonoRecord {
public:
    // Each early return leaves _ok false, so missing tools, no temporary folder and a failed
    // compile all show as Available() being false.
    MonoRecord() {
        if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) return;
        // A writable array, because mkdtemp replaces the X characters in place.
        char dir[] = "/tmp/brisvane-record-XXXXXX";
        if (!mkdtemp(dir)) return;
        // Set before compiling, so the destructor removes the folder even when the compile fails.
        _dir = dir;
        const auto source = std::filesystem::path(__FILE__).parent_path() / "oracle" / "Record.cs";
        // mcs names the assembly after the output file, so Brisvane.exe yields the library name
        // that the records carry. Another file name would change the bytes Mono writes.
        const std::string cmd =
            "mcs -nowarn:414 -out:" + _dir + "/Brisvane.exe '" + source.string() + "' >/dev/null 2>&1";
        _ok = std::system(cmd.c_str()) == 0;
    }
    ~MonoRecord() {
        if (!_dir.empty()) std::filesystem::remove_all(_dir);
    }
    bool Available() const { return _ok; }
    std::string Run(const char* mode, const std::string& input) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Mono opens it.
        std::ofstream(_dir + "/in.txt") << input;
        const std::string cmd =
            "mono " + _dir + "/Brisvane.exe " + mode + " " + _dir + "/in.txt " + _dir + "/out.txt";
        // The exit status is tested first, so a failed run gives an empty string and never the
        // out.txt of an earlier run.
        return std::system(cmd.c_str()) == 0 ? ReadFile(_dir + "/out.txt") : std::string();
    }

private:
    std::string _dir;
    bool _ok = false;
};

TEST_F(RecordFormat, MatchesMonoBothWays) {
    MonoRecord mono;
    if (!mono.Available()) GTEST_SKIP() << "Mono is not installed";
    std::mt19937 rng(11);
    std::vector<PlayerStatistics> records;
    std::string descriptions, ours;
    for (int i = 0; i < 60; ++i) {
        records.push_back(test::RandomRecord(rng));
        // Describe already ends with a newline, so the added one leaves a blank line between
        // records. The Base64 form has one record per line.
        descriptions += test::Describe(records.back()) + "\n";
        ours += Base64::Encode(GameData::ObjectToByteArray(records.back())) + "\n";
    }
    // The 60 records go through in one batch per direction, so Mono starts only twice.
    EXPECT_EQ(mono.Run("write", descriptions), ours);
    EXPECT_EQ(mono.Run("read", ours), descriptions);
}

}  // namespace
}  // namespace brisvane
