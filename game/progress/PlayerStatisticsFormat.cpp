#include "game/progress/PlayerStatisticsFormat.h"

#include <string>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TypeName.h"

namespace brisvane {

namespace {

using engine::serial::ArrayKind;
using engine::serial::ArrayType;
using engine::serial::ClassType;
using engine::serial::Graph;
using engine::serial::MemberType;
using engine::serial::Object;
using engine::serial::ObjectKind;
using engine::serial::PrimitiveType;
using engine::serial::SerialError;
using engine::serial::TypeName;
using engine::serial::Value;
using engine::serial::ValueKind;

constexpr const char* kRecord = "PlayerStatistics";
constexpr const char* kCostumeInfo = "PlayerStatistics+CostumeInfo";
constexpr const char* kCostume = "Enums+COSTUME";
constexpr const char* kCostumeType = "Enums+COSTUME_TYPE";
constexpr const char* kReviewTiming = "Enums+REVIEW_TIMING";
constexpr const char* kDictionary = "System.Collections.Generic.Dictionary`2";
constexpr const char* kComparer = "System.Collections.Generic.EnumEqualityComparer`1";
constexpr const char* kPair = "System.Collections.Generic.KeyValuePair`2";

const MemberType kInt32 = MemberType::Primitive(PrimitiveType::Int32);
const MemberType kBoolean = MemberType::Primitive(PrimitiveType::Boolean);

// Every type the record is written with, built once.
struct Types {
    std::string lib{PlayerStatisticsFormat::kLibrary};
    std::string costumeArg = "[" + std::string(kCostume) + ", " + lib + "]";
    std::string pairArgs = "[" + costumeArg + ",[" + kCostumeInfo + ", " + lib + "]]";
    ClassType costume{kCostume, lib, {"value__"}, {kInt32}, true, true};
    ClassType costumeType{kCostumeType, lib, {"value__"}, {kInt32}, true, true};
    ClassType reviewTiming{kReviewTiming, lib, {"value__"}, {kInt32}, true, true};
    ClassType info{kCostumeInfo, lib,
                   {"isUnlockCostume", "costumeType", "isConditionalCostume"},
                   {kBoolean, MemberType::Class(kCostumeType, lib), kBoolean}};
    ClassType pair{std::string(kPair) + pairArgs, "", {"key", "value"},
                   {MemberType::Class(kCostume, lib), MemberType::Class(kCostumeInfo, lib)}, true, true};
    ArrayType pairs{ArrayKind::Single, 1, MemberType::SystemClass(pair.name)};
    ClassType comparer{std::string(kComparer) + "[" + costumeArg + "]", "", {}, {}};
    ClassType dictionary{std::string(kDictionary) + pairArgs, "",
                         {"Version", "Comparer", "HashSize", "KeyValuePairs"},
                         {kInt32, MemberType::SystemClass(comparer.name), kInt32,
                          MemberType::SystemClass(pair.name + "[]")}};
    // The runtime leaves the pairs out of a dictionary that never held an entry.
    ClassType emptyDictionary{dictionary.name, "", {"Version", "Comparer", "HashSize"},
                              {kInt32, MemberType::SystemClass(comparer.name), kInt32}};
    ClassType record{kRecord, lib,
                     {"_currentCostume", "_costume", "_bestScore", "_bonusLevel", "_bonusScore", "_costumeNum",
                      "_isCH1Clear", "_isCH2Clear", "_isCH3Clear", "_coin", "_reviewTiming"},
                     {MemberType::Class(kCostume, lib), MemberType::SystemClass(dictionary.name), kInt32, kInt32, kInt32,
                      kInt32, kBoolean, kBoolean, kBoolean, kInt32, MemberType::Class(kReviewTiming, lib)}};
};

const Types& T() {
    static const Types types;
    return types;
}

Value Enum(Graph& g, const ClassType& type, std::int32_t value) {
    Object& o = g.NewClass(type);
    o.items[0] = Value::Int32(value);
    return Value::Ref(o);
}

// ---- Reading ----

[[noreturn]] void Fail(const std::string& what) { throw SerialError("not a player record: " + what, 0); }

bool NameIs(const Object& o, std::string_view expected) {
    return o.kind == ObjectKind::Class && TypeName::StripLibraries(o.type->name) == expected;
}

const Value& Member(const Object& o, const char* name) {
    const Value* v = o.Member(name);
    if (!v) Fail(o.type->name + " lacks " + name);
    return *v;
}

const Object& ObjectOf(const Value& v, const char* what) {
    if (v.kind != ValueKind::Object || !v.object) Fail(std::string(what) + " is not an object");
    return *v.object;
}

std::int32_t Int32Of(const Value& v, const char* what) {
    if (!v.Is(PrimitiveType::Int32)) Fail(std::string(what) + " is not an Int32");
    return v.AsInt32();
}

bool BooleanOf(const Value& v, const char* what) {
    if (!v.Is(PrimitiveType::Boolean)) Fail(std::string(what) + " is not a Boolean");
    return v.AsBoolean();
}

std::int32_t EnumOf(const Value& v, const char* typeName, const char* what) {
    const Object& o = ObjectOf(v, what);
    if (!NameIs(o, typeName) || o.items.size() != 1) Fail(std::string(what) + " is not a " + typeName);
    return Int32Of(Member(o, "value__"), what);
}

void ExpectMembers(const Object& o, std::initializer_list<const char*> names) {
    if (o.items.size() != names.size()) Fail(o.type->name + " has unexpected members");
    for (const char* n : names) Member(o, n);
}

PlayerStatistics::CostumeMap ReadCostumes(const Object& dict) {
    const std::string pairArgs = std::string("[[") + kCostume + "],[" + kCostumeInfo + "]]";
    if (!NameIs(dict, std::string(kDictionary) + pairArgs)) Fail("_costume is not the costume dictionary");
    const std::int32_t version = Int32Of(Member(dict, "Version"), "Version");
    const std::int32_t hashSize = Int32Of(Member(dict, "HashSize"), "HashSize");
    const Value& comparer = Member(dict, "Comparer");
    if (!comparer.IsNull() && ObjectOf(comparer, "Comparer").kind != ObjectKind::Class) Fail("Comparer is not a class");

    std::vector<PlayerStatistics::CostumeMap::Entry> entries;
    if (hashSize != 0) {
        const Object& pairs = ObjectOf(Member(dict, "KeyValuePairs"), "KeyValuePairs");
        if (pairs.kind != ObjectKind::Array || pairs.lengths.size() != 1) Fail("KeyValuePairs is not an array");
        entries.reserve(pairs.items.size());
        for (const Value& item : pairs.items) {
            const Object& pair = ObjectOf(item, "a costume pair");
            if (!NameIs(pair, std::string(kPair) + pairArgs)) Fail("a costume pair has the wrong type");
            ExpectMembers(pair, {"key", "value"});
            const auto key = static_cast<Enums::COSTUME>(EnumOf(Member(pair, "key"), kCostume, "a costume key"));
            const Object& info = ObjectOf(Member(pair, "value"), "a costume entry");
            if (!NameIs(info, kCostumeInfo)) Fail("a costume entry is not a " + std::string(kCostumeInfo));
            ExpectMembers(info, {"isUnlockCostume", "costumeType", "isConditionalCostume"});
            entries.emplace_back(
                key, PlayerStatistics::CostumeInfo(
                         static_cast<Enums::COSTUME_TYPE>(EnumOf(Member(info, "costumeType"), kCostumeType, "costumeType")),
                         BooleanOf(Member(info, "isUnlockCostume"), "isUnlockCostume"),
                         BooleanOf(Member(info, "isConditionalCostume"), "isConditionalCostume")));
        }
    }
    auto map = PlayerStatistics::CostumeMap::Restore(version, hashSize, std::move(entries));
    if (!map) Fail("the costume dictionary repeats a key or has an impossible hash size");
    if (map->Count() != static_cast<std::int32_t>(Enums::COSTUME::Count)) Fail("the costume table is not 33 entries");
    for (const auto& [key, info] : *map)
        if (static_cast<std::int32_t>(key) < 0 || key >= Enums::COSTUME::Count) Fail("a costume key is out of range");
    return std::move(*map);
}

}  // namespace

void PlayerStatisticsFormat::Write(const PlayerStatistics& r, std::vector<std::uint8_t>& out) {
    const Types& t = T();
    Graph g;
    Object& root = g.NewClass(t.record);
    const bool hasPairs = r._costume.HashSize() != 0;
    Object& dict = g.NewClass(hasPairs ? t.dictionary : t.emptyDictionary);
    dict.items[0] = Value::Int32(r._costume.Version());
    dict.items[1] = Value::Ref(g.NewClass(t.comparer));
    dict.items[2] = Value::Int32(r._costume.HashSize());
    if (hasPairs) {
        Object& pairs = g.NewArray(t.pairs, {r._costume.Count()});
        pairs.items.reserve(static_cast<std::size_t>(r._costume.Count()));
        for (const auto& [key, info] : r._costume) {
            Object& pair = g.NewClass(t.pair);
            Object& entry = g.NewClass(t.info);
            entry.items[0] = Value::Boolean(info.isUnlockCostume);
            entry.items[1] = Enum(g, t.costumeType, static_cast<std::int32_t>(info.costumeType));
            entry.items[2] = Value::Boolean(info.isConditionalCostume);
            pair.items[0] = Enum(g, t.costume, static_cast<std::int32_t>(key));
            pair.items[1] = Value::Ref(entry);
            pairs.items.push_back(Value::Ref(pair));
        }
        dict.items[3] = Value::Ref(pairs);
    }
    root.items = {Enum(g, t.costume, static_cast<std::int32_t>(r._currentCostume)),
                  Value::Ref(dict),
                  Value::Int32(r._bestScore),
                  Value::Int32(r._bonusLevel),
                  Value::Int32(r._bonusScore),
                  Value::Int32(r._costumeNum),
                  Value::Boolean(r._isCH1Clear),
                  Value::Boolean(r._isCH2Clear),
                  Value::Boolean(r._isCH3Clear),
                  Value::Int32(r._coin),
                  Enum(g, t.reviewTiming, static_cast<std::int32_t>(r._reviewTiming))};
    _writer.Write(root, out);
}

PlayerStatistics PlayerStatisticsFormat::Read(std::span<const std::uint8_t> bytes) {
    const Graph g = engine::serial::NrbfReader().Read(bytes);
    const Object& root = *g.Root();
    if (!NameIs(root, kRecord)) Fail("the root is not a PlayerStatistics");
    ExpectMembers(root, {"_currentCostume", "_costume", "_bestScore", "_bonusLevel", "_bonusScore", "_costumeNum",
                         "_isCH1Clear", "_isCH2Clear", "_isCH3Clear", "_coin", "_reviewTiming"});
    PlayerStatistics r;
    r._currentCostume = static_cast<Enums::COSTUME>(EnumOf(Member(root, "_currentCostume"), kCostume, "_currentCostume"));
    r._costume = ReadCostumes(ObjectOf(Member(root, "_costume"), "_costume"));
    r._bestScore = Int32Of(Member(root, "_bestScore"), "_bestScore");
    r._bonusLevel = Int32Of(Member(root, "_bonusLevel"), "_bonusLevel");
    r._bonusScore = Int32Of(Member(root, "_bonusScore"), "_bonusScore");
    r._costumeNum = Int32Of(Member(root, "_costumeNum"), "_costumeNum");
    r._isCH1Clear = BooleanOf(Member(root, "_isCH1Clear"), "_isCH1Clear");
    r._isCH2Clear = BooleanOf(Member(root, "_isCH2Clear"), "_isCH2Clear");
    r._isCH3Clear = BooleanOf(Member(root, "_isCH3Clear"), "_isCH3Clear");
    r._coin = Int32Of(Member(root, "_coin"), "_coin");
    r._reviewTiming = static_cast<Enums::REVIEW_TIMING>(EnumOf(Member(root, "_reviewTiming"), kReviewTiming, "_reviewTiming"));
    return r;
}

}  // namespace brisvane
