/*
 * Turns a player record into an NRBF object graph and back. Write puts the record's values into a
 * kept graph and hands it to the writer; Build makes that graph anew only when the entry count or
 * the presence of the pair array changes, and keeps pointers to the objects Write fills. Read
 * works in two stages: a wrong structure throws, while enumeration values out of range are carried
 * as far as MendRecord and corrected there. The type tables fix the member order, and the numeric
 * indexes in Build and Write count on it.
 */
#include "game/progress/PlayerStatisticsFormat.h"

#include <string>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TypeName.h"
#include "game/progress/InitialCostumes.h"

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
// The number after the backquote is the count of generic type arguments; the arguments themselves
// are joined on in Types and ReadCostumes.
constexpr const char* kDictionary = "System.Collections.Generic.Dictionary`2";
constexpr const char* kComparer = "System.Collections.Generic.EnumEqualityComparer`1";
constexpr const char* kPair = "System.Collections.Generic.KeyValuePair`2";

const MemberType kInt32 = MemberType::Primitive(PrimitiveType::Int32);
const MemberType kBoolean = MemberType::Primitive(PrimitiveType::Boolean);

// Concatenates its parts (appending, which some compilers' restrict checks like better than operator+).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (const auto p : parts) s.append(p);
    return s;
}

// Every type the record is written with, built once.
struct Types {
    // Members are initialised in declaration order and later ones read earlier ones (costumeArg
    // needs lib, pairs needs pair.name), so moving a member up can make it read a string not yet
    // built.
    std::string lib{PlayerStatisticsFormat::kLibrary};
    std::string costumeArg = Join({"[", kCostume, ", ", lib, "]"});
    // Gives "[[Enums+COSTUME, lib],[PlayerStatistics+CostumeInfo, lib]]", with the text of lib in
    // both places: the outer brackets hold the argument list, the inner ones one argument each.
    std::string pairArgs = Join({"[", costumeArg, ",[", kCostumeInfo, ", ", lib, "]]"});
    ClassType costume{kCostume, lib, {"value__"}, {kInt32}, true, true};
    ClassType costumeType{kCostumeType, lib, {"value__"}, {kInt32}, true, true};
    ClassType reviewTiming{kReviewTiming, lib, {"value__"}, {kInt32}, true, true};
    ClassType info{kCostumeInfo,
                   lib,
                   {"isUnlockCostume", "costumeType", "isConditionalCostume"},
                   {kBoolean, MemberType::Class(kCostumeType, lib), kBoolean}};
    ClassType pair{Join({kPair, pairArgs}),
                   "",
                   {"key", "value"},
                   {MemberType::Class(kCostume, lib), MemberType::Class(kCostumeInfo, lib)},
                   true,
                   true};
    ArrayType pairs{ArrayKind::Single, 1, MemberType::SystemClass(pair.name)};
    ClassType comparer{Join({kComparer, "[", costumeArg, "]"}), "", {}, {}};
    // Version, Comparer and HashSize hold indexes 0 to 2 here and in emptyDictionary, so Write can
    // fill either form with the same indexes; only this one has the pairs at index 3.
    ClassType dictionary{Join({kDictionary, pairArgs}),
                         "",
                         {"Version", "Comparer", "HashSize", "KeyValuePairs"},
                         {kInt32, MemberType::SystemClass(comparer.name), kInt32,
                          MemberType::SystemClass(Join({pair.name, "[]"}))}};
    // The runtime leaves the pairs out of a dictionary that never held an entry.
    ClassType emptyDictionary{dictionary.name,
                              "",
                              {"Version", "Comparer", "HashSize"},
                              {kInt32, MemberType::SystemClass(comparer.name), kInt32}};
    // The position of a name here is its index in the root object: Build sets 0, 1 and 10, Write
    // sets 2 to 9. A member added or moved needs the same change in both, and its name in the list
    // that Read expects.
    ClassType record{
        kRecord,
        lib,
        {"_currentCostume", "_costume", "_bestScore", "_bonusLevel", "_bonusScore", "_costumeNum",
         "_isCH1Clear", "_isCH2Clear", "_isCH3Clear", "_coin", "_reviewTiming"},
        {MemberType::Class(kCostume, lib), MemberType::SystemClass(dictionary.name), kInt32, kInt32, kInt32,
         kInt32, kBoolean, kBoolean, kBoolean, kInt32, MemberType::Class(kReviewTiming, lib)}};
};

// Built on the first call and kept until the program ends, so references to its types stay valid
// for every graph.
const Types& T() {
    static const Types types;
    return types;
}

// An enumeration value is stored as an object of its own with the single member value__, not as a
// bare number. Each call makes a new object, so values can later be changed independently.
Value Enum(Graph& g, const ClassType& type, std::int32_t value) {
    Object& o = g.NewClass(type);
    o.items[0] = Value::Int32(value);
    return Value::Ref(o);
}

// ---- Reading ----

[[noreturn]] void Fail(const std::string& what) {
    // Does not return, so the helpers below can use a value straight after their check.
    throw SerialError("not a player record: " + what);
}

// The kind is tested first because the type name is read only for class objects.
bool NameIs(const Object& o, std::string_view expected) {
    if (o.kind != ObjectKind::Class) return false;
    const std::string& name = o.type->name;
    // Only generic names carry library names inside them.
    if (name.find('[') == std::string::npos) return name == expected;
    // A stored argument such as "[Enums+COSTUME, Brisvane, ...]" is compared as "[Enums+COSTUME]",
    // the form ReadCostumes builds its expected names in.
    return TypeName::StripLibraries(name) == expected;
}

// The result refers into the object, so it is valid only while the graph lives.
const Value& Member(const Object& o, const char* name) {
    const Value* v = o.Member(name);
    if (!v) Fail(o.type->name + " lacks " + name);
    return *v;
}

// Refuses a null reference as well as a primitive, so callers get an object they can use without a
// further test.
const Object& ObjectOf(const Value& v, const char* what) {
    if (v.kind != ValueKind::Object || !v.object) Fail(std::string(what) + " is not an object");
    return *v.object;
}

// No conversion takes place: a number stored with any other primitive type is refused, even if its
// value would fit.
std::int32_t Int32Of(const Value& v, const char* what) {
    if (!v.Is(PrimitiveType::Int32)) Fail(std::string(what) + " is not an Int32");
    return v.AsInt32();
}

bool BooleanOf(const Value& v, const char* what) {
    if (!v.Is(PrimitiveType::Boolean)) Fail(std::string(what) + " is not a Boolean");
    return v.AsBoolean();
}

// Checks the type and the single Int32 inside, but not whether the number is a known value of the
// enumeration; that is left to the mending functions.
std::int32_t EnumOf(const Value& v, const char* typeName, const char* what) {
    const Object& o = ObjectOf(v, what);
    if (!NameIs(o, typeName) || o.items.size() != 1) Fail(std::string(what) + " is not a " + typeName);
    return Int32Of(Member(o, "value__"), what);
}

// Equal counts plus the presence of each name rule out extra members as long as the listed names
// differ. The stored order does not matter, since members are looked up by name.
void ExpectMembers(const Object& o, std::initializer_list<const char*> names) {
    if (o.items.size() != names.size()) Fail(o.type->name + " has unexpected members");
    for (const char* n : names) Member(o, n);
}

// The dictionary's members are looked up singly instead of through ExpectMembers, because
// KeyValuePairs may rightly be absent.
PlayerStatistics::CostumeMap ReadCostumes(const Object& dict) {
    const std::string pairArgs = Join({"[[", kCostume, "],[", kCostumeInfo, "]]"});
    const std::string pairName = Join({kPair, pairArgs});
    if (!NameIs(dict, Join({kDictionary, pairArgs}))) Fail("_costume is not the costume dictionary");
    const std::int32_t version = Int32Of(Member(dict, "Version"), "Version");
    const std::int32_t hashSize = Int32Of(Member(dict, "HashSize"), "HashSize");
    const Value& comparer = Member(dict, "Comparer");
    // The comparer has no influence on the table read, so null or an object of any class will do.
    if (!comparer.IsNull() && ObjectOf(comparer, "Comparer").kind != ObjectKind::Class)
        Fail("Comparer is not a class");

    std::vector<PlayerStatistics::CostumeMap::Entry> entries;
    // A hash size of 0 means the dictionary never held an entry; KeyValuePairs is then not looked
    // for and the table stays empty until MendCostumes fills it.
    if (hashSize != 0) {
        const Object& pairs = ObjectOf(Member(dict, "KeyValuePairs"), "KeyValuePairs");
        if (pairs.kind != ObjectKind::Array || pairs.lengths.size() != 1)
            Fail("KeyValuePairs is not an array");
        entries.reserve(pairs.items.size());
        const ClassType* checkedPairType = nullptr;
        for (const Value& item : pairs.items) {
            const Object& pair = ObjectOf(item, "a costume pair");
            // Pairs share their metadata, so one check per type does.
            if (pair.kind != ObjectKind::Class) Fail("a costume pair is not a class");
            // Starts as null, so the first pair is always checked. With 33 pairs of one type the
            // long generic name is stripped and compared once, not 33 times.
            if (pair.type != checkedPairType) {
                if (!NameIs(pair, pairName)) Fail("a costume pair has the wrong type");
                checkedPairType = pair.type;
            }
            ExpectMembers(pair, {"key", "value"});
            const auto key =
                static_cast<Enums::COSTUME>(EnumOf(Member(pair, "key"), kCostume, "a costume key"));
            const Object& info = ObjectOf(Member(pair, "value"), "a costume entry");
            if (!NameIs(info, kCostumeInfo)) Fail("a costume entry is not a " + std::string(kCostumeInfo));
            ExpectMembers(info, {"isUnlockCostume", "costumeType", "isConditionalCostume"});
            entries.emplace_back(
                key, PlayerStatistics::CostumeInfo(
                         static_cast<Enums::COSTUME_TYPE>(
                             EnumOf(Member(info, "costumeType"), kCostumeType, "costumeType")),
                         BooleanOf(Member(info, "isUnlockCostume"), "isUnlockCostume"),
                         BooleanOf(Member(info, "isConditionalCostume"), "isConditionalCostume")));
        }
    }
    // A repeated key ends the read here, whereas keys outside the enumeration pass and are dropped
    // later by MendCostumes.
    auto map = PlayerStatistics::CostumeMap::Restore(version, hashSize, std::move(entries));
    if (!map) Fail("the costume dictionary repeats a key or has an impossible hash size");
    return std::move(*map);
}

// ---- Mending what older or damaged records get wrong in their values ----

bool IsCostume(Enums::COSTUME c) {
    // Both ends need a test, as the stored number is signed: -1 and 33 are refused, 0 and 32
    // accepted.
    return static_cast<std::int32_t>(c) >= 0 && c < Enums::COSTUME::Count;
}

bool IsCostumeType(Enums::COSTUME_TYPE t) {
    return static_cast<std::int32_t>(t) >= 0 && t <= Enums::COSTUME_TYPE::Epic;
}

bool IsReviewTiming(Enums::REVIEW_TIMING t) {
    return static_cast<std::int32_t>(t) >= 0 && t <= Enums::REVIEW_TIMING::BEST_SCORE;
}

std::string Number(auto value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

// Drops entries of values that are no costume, gives entries of an unknown grade their initial grade, and
// adds the costumes the table lacks as a new record has them. Stored entries keep their order and flags.
void MendCostumes(PlayerStatistics::CostumeMap& map, PlayerStatisticsFormat::Repairs& repairs) {
    std::vector<PlayerStatistics::CostumeMap::Entry> kept;
    kept.reserve(static_cast<std::size_t>(map.Count()));
    for (auto& [costume, info] : map) {
        if (!IsCostume(costume)) {
            repairs.push_back("costume value " + Number(costume) + " is no costume: dropped from the table");
            continue;
        }
        // Must follow the test of the costume value, because the initial grade is looked up by
        // costume.
        if (!IsCostumeType(info.costumeType)) {
            const auto initial = InitialCostumeOf(costume).type;
            repairs.push_back("costume " + Number(costume) + " had costume type " + Number(info.costumeType) +
                              ": set to its initial " + Number(initial));
            // info refers into the map, so this corrects the map itself. That matters when nothing
            // is dropped, for then kept is discarded and the map stays as it is.
            info.costumeType = initial;
        }
        kept.push_back({costume, info});
    }
    // Rebuilds only after a drop: 35 entries with keys 40 and -1 among them leave 33 in kept,
    // which replace the map under the same version and hash size. The kept keys come from a map,
    // so none repeats.
    if (kept.size() != static_cast<std::size_t>(map.Count()))
        map =
            std::move(*PlayerStatistics::CostumeMap::Restore(map.Version(), map.HashSize(), std::move(kept)));

    // Runs after the drop, so it looks only at valid keys. An empty table gets all 33 costumes;
    // one without 5 and 12 gets those two and the repair line lists "5, 12".
    std::string missing;
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(Enums::COSTUME::Count); ++c) {
        const auto costume = static_cast<Enums::COSTUME>(c);
        if (map.ContainsKey(costume)) continue;
        const InitialCostume& initial = InitialCostumeOf(costume);
        map.Add(costume, PlayerStatistics::CostumeInfo(initial.type, initial.unlocked, initial.conditional));
        missing += (missing.empty() ? "" : ", ") + std::to_string(c);
    }
    if (!missing.empty())
        repairs.push_back("the costume table lacked " + missing + ": filled from the initial table");
}

// Touches only the two enumeration members and the costume table; scores, coins, _costumeNum and
// the clear flags stay as read.
void MendRecord(PlayerStatistics& r, PlayerStatisticsFormat::Repairs& repairs) {
    if (!IsCostume(r._currentCostume)) {
        repairs.push_back("_currentCostume " + Number(r._currentCostume) +
                          " is no costume: set to Normal (0)");
        r._currentCostume = Enums::COSTUME::Normal;
    }
    if (!IsReviewTiming(r._reviewTiming)) {
        repairs.push_back("_reviewTiming " + Number(r._reviewTiming) +
                          " is out of range: set to FIRST_GACHA_PLAY (1)");
        r._reviewTiming = Enums::REVIEW_TIMING::FIRST_GACHA_PLAY;
    }
    MendCostumes(r._costume, repairs);
}

}  // namespace

// Lays out the objects with 0 in the enumerations and leaves the other values to Write, which must
// fill them before the graph is written.
void PlayerStatisticsFormat::Build(std::int32_t count, bool hasPairs) {
    const Types& t = T();
    // _entries points into the graph, so both are emptied together, and the four single pointers
    // are set again at the end.
    _graph.Clear();
    _entries.clear();
    Graph& g = _graph;
    Object& root = g.NewClass(t.record);
    Object& dict = g.NewClass(hasPairs ? t.dictionary : t.emptyDictionary);
    dict.items[1] = Value::Ref(g.NewClass(t.comparer));
    if (hasPairs) {
        Object& pairs = g.NewArray(t.pairs, {count});
        pairs.items.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            Object& pair = g.NewClass(t.pair);
            Object& info = g.NewClass(t.info);
            const Value type = Enum(g, t.costumeType, 0);
            info.items[1] = type;
            const Value key = Enum(g, t.costume, 0);
            pair.items[0] = key;
            pair.items[1] = Value::Ref(info);
            pairs.items.push_back(Value::Ref(pair));
            // Entry i belongs to pair i, which is how Write finds the objects for the costume at
            // that place in the map.
            _entries.push_back({key.object, &info, type.object});
        }
        dict.items[3] = Value::Ref(pairs);
    }
    root.items[0] = Enum(g, t.costume, 0);
    root.items[1] = Value::Ref(dict);
    root.items[10] = Enum(g, t.reviewTiming, 0);
    _root = &root;
    _dictionary = &dict;
    _current = root.items[0].object;
    _review = root.items[10].object;
    // Write compares its record with these two to decide on a rebuild; _count starts at -1, which
    // no table has, so the first Write builds.
    _count = count;
    _hasPairs = hasPairs;
}

void PlayerStatisticsFormat::Write(const PlayerStatistics& r, std::vector<std::uint8_t>& out) {
    // Taken from the hash size, not the count: a table with a hash size but no entries is still
    // written with a pair array, of length 0.
    const bool hasPairs = r._costume.HashSize() != 0;
    if (r._costume.Count() != _count || hasPairs != _hasPairs) Build(r._costume.Count(), hasPairs);
    _dictionary->items[0] = Value::Int32(r._costume.Version());
    _dictionary->items[2] = Value::Int32(r._costume.HashSize());
    std::size_t i = 0;
    for (const auto& [key, info] : r._costume) {
        // Build made one entry for each costume in the table, so the index stays in range, and the
        // pairs are stored in the map's own order.
        const Entry& e = _entries[i++];
        e.key->items[0] = Value::Int32(static_cast<std::int32_t>(key));
        e.info->items[0] = Value::Boolean(info.isUnlockCostume);
        e.type->items[0] = Value::Int32(static_cast<std::int32_t>(info.costumeType));
        e.info->items[2] = Value::Boolean(info.isConditionalCostume);
    }
    _current->items[0] = Value::Int32(static_cast<std::int32_t>(r._currentCostume));
    // Members 0, 1 and 10 are left alone here because they hold references to the objects Build
    // made.
    Value* f = _root->items.data();
    f[2] = Value::Int32(r._bestScore);
    f[3] = Value::Int32(r._bonusLevel);
    f[4] = Value::Int32(r._bonusScore);
    f[5] = Value::Int32(r._costumeNum);
    f[6] = Value::Boolean(r._isCH1Clear);
    f[7] = Value::Boolean(r._isCH2Clear);
    f[8] = Value::Boolean(r._isCH3Clear);
    f[9] = Value::Int32(r._coin);
    _review->items[0] = Value::Int32(static_cast<std::int32_t>(r._reviewTiming));
    _writer.Write(*_root, out);
}

PlayerStatistics PlayerStatisticsFormat::Read(std::span<const std::uint8_t> bytes, Repairs* repairs) {
    // Tested before parsing, so an oversized input costs no memory for a graph: 786,432 bytes
    // still pass, one more is refused.
    if (bytes.size() > kMaxBytes)
        Fail(std::to_string(bytes.size()) + " bytes is more than any record takes (at most " +
             std::to_string(kMaxBytes) + ")");
    // root and the references taken from it point into this graph, so it has to live until the
    // values have been copied into r.
    const Graph g = engine::serial::NrbfReader().Read(bytes);
    const Object& root = *g.Root();
    if (!NameIs(root, kRecord)) Fail("the root is not a PlayerStatistics");
    // A missing or additional member refuses the whole record; only values are mended, not
    // structure.
    ExpectMembers(root,
                  {"_currentCostume", "_costume", "_bestScore", "_bonusLevel", "_bonusScore", "_costumeNum",
                   "_isCH1Clear", "_isCH2Clear", "_isCH3Clear", "_coin", "_reviewTiming"});
    PlayerStatistics r;
    r._currentCostume =
        static_cast<Enums::COSTUME>(EnumOf(Member(root, "_currentCostume"), kCostume, "_currentCostume"));
    r._costume = ReadCostumes(ObjectOf(Member(root, "_costume"), "_costume"));
    r._bestScore = Int32Of(Member(root, "_bestScore"), "_bestScore");
    r._bonusLevel = Int32Of(Member(root, "_bonusLevel"), "_bonusLevel");
    r._bonusScore = Int32Of(Member(root, "_bonusScore"), "_bonusScore");
    r._costumeNum = Int32Of(Member(root, "_costumeNum"), "_costumeNum");
    r._isCH1Clear = BooleanOf(Member(root, "_isCH1Clear"), "_isCH1Clear");
    r._isCH2Clear = BooleanOf(Member(root, "_isCH2Clear"), "_isCH2Clear");
    r._isCH3Clear = BooleanOf(Member(root, "_isCH3Clear"), "_isCH3Clear");
    r._coin = Int32Of(Member(root, "_coin"), "_coin");
    r._reviewTiming = static_cast<Enums::REVIEW_TIMING>(
        EnumOf(Member(root, "_reviewTiming"), kReviewTiming, "_reviewTiming"));
    // Mending takes place whether or not the caller wants the report. The caller's list is
    // replaced, not extended, and stays untouched when reading throws.
    Repairs mended;
    MendRecord(r, mended);
    if (repairs) *repairs = std::move(mended);
    return r;
}

}  // namespace brisvane
