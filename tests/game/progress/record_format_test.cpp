#include <gtest/gtest.h>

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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string FixtureText(const std::string& name) {
    std::string t = ReadFile(std::string(BRISVANE_FIXTURES_DIR) + "/nrbf/" + name);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

class RecordFormat : public ::testing::Test {
protected:
    engine::test::HeadlessApp app;
};

TEST_F(RecordFormat, WritesTheReferenceRecordsByteForByte) {
    for (const char* seed : {"record-seed0", "record-seed1"}) {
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
    GameData::Initialize();
    EXPECT_EQ(Base64::Encode(GameData::ObjectToByteArray(GameData::PlayerStat())),
              FixtureText("record-seed0.b64"));
}

TEST_F(RecordFormat, RoundTripsEqualInEveryFieldAndEntry) {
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
    EXPECT_EQ(twice._costume.Version(), 67);
    EXPECT_EQ(GameData::ByteArrayToObject(GameData::ObjectToByteArray(twice)), twice);
}

TEST_F(RecordFormat, ReadsRecordsOfAnyLibraryName) {
    auto bytes = Base64::Decode(FixtureText("record-seed1.b64"));
    const std::string from = "Brisvane", to = "Elsewher";  // same length keeps every length prefix valid
    int replaced = 0;
    for (std::size_t i = 0; i + from.size() <= bytes.size(); ++i)
        if (std::equal(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) {
            std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
            ++replaced;
        }
    ASSERT_GT(replaced, 3);
    EXPECT_EQ(test::Describe(GameData::ByteArrayToObject(bytes)), FixtureText("record-seed1.txt") + "\n");
}

// Reads the first reference record as a graph, spoils it, and writes it again.
std::vector<std::uint8_t> Spoiled(const std::function<void(engine::serial::Graph&, Object& root)>& spoil) {
    auto g = engine::serial::NrbfReader().Read(Base64::Decode(FixtureText("record-seed0.b64")));
    spoil(g, *g.Root());
    return engine::serial::NrbfWriter().Write(*g.Root());
}

Object& Dict(Object& root) {
    return *root.Member("_costume")->object;
}
Object& PairsOf(Object& root) {
    return *Dict(root).Member("KeyValuePairs")->object;
}
Object& Pair(Object& root, int i) {
    return *PairsOf(root).items[static_cast<std::size_t>(i)].object;
}

TEST_F(RecordFormat, RefusesEverythingButAPlayerRecord) {
    using Spoil = std::function<void(engine::serial::Graph&, Object&)>;
    const std::pair<const char*, Spoil> cases[] = {
        {"root of another class",
         [](auto& g, Object& root) {
             auto& t = g.OwnType(*root.type);
             t.name = "PlayerStatisticz";
             root.type = &t;
         }},
        {"a member missing",
         [](auto& g, Object& root) {
             auto& t = g.OwnType(*root.type);
             t.memberNames.pop_back();
             t.memberTypes.pop_back();
             root.type = &t;
             root.items.pop_back();
         }},
        {"an int member holding a boolean",
         [](auto& g, Object& root) {
             auto& t = g.OwnType(*root.type);
             t.memberTypes[2] = engine::serial::MemberType::Primitive(engine::serial::PrimitiveType::Boolean);
             root.type = &t;
             root.items[2] = Value::Boolean(true);
         }},
        {"an enumeration of the wrong type",
         [](auto&, Object& root) { *root.Member("_currentCostume") = *root.Member("_reviewTiming"); }},
        {"a null costume table", [](auto&, Object& root) { *root.Member("_costume") = Value::Null(); }},
        {"32 costume entries",
         [](auto&, Object& root) {
             PairsOf(root).items.pop_back();
             PairsOf(root).lengths[0] = 32;
         }},
        {"a repeated costume key",
         [](auto&, Object& root) { Pair(root, 5).items[0] = Pair(root, 4).items[0]; }},
        {"a costume key out of range",
         [](auto&, Object& root) { Pair(root, 5).items[0].object->items[0] = Value::Int32(40); }},
        {"a negative hash size",
         [](auto&, Object& root) { *Dict(root).Member("HashSize") = Value::Int32(-1); }},
        {"a null costume entry", [](auto&, Object& root) { Pair(root, 3).items[1] = Value::Null(); }},
        {"a null pair", [](auto&, Object& root) { PairsOf(root).items[3] = Value::Null(); }},
        {"a costume entry of another class",
         [](auto& g, Object& root) {
             Object& info = *Pair(root, 0).items[1].object;
             auto& t = g.OwnType(*info.type);
             t.name = "CostumeInfo";
             info.type = &t;
         }},
    };
    for (const auto& [name, spoil] : cases) {
        const auto bytes = Spoiled(spoil);
        EXPECT_THROW(GameData::ByteArrayToObject(bytes), SerialError) << name;
    }
    // Sanity: the unspoiled graph is accepted.
    EXPECT_NO_THROW(GameData::ByteArrayToObject(Spoiled([](auto&, Object&) {})));
}

// Compiles the record's types with Mono (as library "Brisvane") and converts a file with it.
class MonoRecord {
public:
    MonoRecord() {
        if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) return;
        char dir[] = "/tmp/brisvane-record-XXXXXX";
        if (!mkdtemp(dir)) return;
        _dir = dir;
        const auto source = std::filesystem::path(__FILE__).parent_path() / "oracle" / "Record.cs";
        const std::string cmd =
            "mcs -nowarn:414 -out:" + _dir + "/Brisvane.exe '" + source.string() + "' >/dev/null 2>&1";
        _ok = std::system(cmd.c_str()) == 0;
    }
    ~MonoRecord() {
        if (!_dir.empty()) std::filesystem::remove_all(_dir);
    }
    bool Available() const { return _ok; }
    std::string Run(const char* mode, const std::string& input) {
        std::ofstream(_dir + "/in.txt") << input;
        const std::string cmd =
            "mono " + _dir + "/Brisvane.exe " + mode + " " + _dir + "/in.txt " + _dir + "/out.txt";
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
        descriptions += test::Describe(records.back()) + "\n";
        ours += Base64::Encode(GameData::ObjectToByteArray(records.back())) + "\n";
    }
    EXPECT_EQ(mono.Run("write", descriptions), ours);
    EXPECT_EQ(mono.Run("read", ours), descriptions);
}

}  // namespace
}  // namespace brisvane
