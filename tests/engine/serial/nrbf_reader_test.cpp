/*
 * Reads binary object streams into a Graph and checks both what comes out and what is refused.
 * Streams come from the reference records or are put together with Bytes, and the tests walk the
 * result from Root through Target. A refusal has to be a SerialError, whatever is wrong with the
 * input. The memory tests also measure or limit what operator new hands out during a read, so they
 * depend on the counting operators being linked into the program.
 */
#include <gtest/gtest.h>

#include <functional>

#include "NrbfTestSupport.h"
#include "engine/serial/HeldBytes.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TypeName.h"

namespace engine::serial {
namespace {

using test::Bytes;
using test::FixtureBytes;

constexpr const char* kLibrary = "Brisvane, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The result refers to the object behind the value, so the tests keep the Graph in a local for as
// long as they use it.
const Object& Target(const Value& v) {
    EXPECT_EQ(v.kind, ValueKind::Object);
    return *v.object;
}

// An enum arrives as an object of its own, with its number in the single member value__.
std::int32_t EnumValue(const Value& v) {
    return Target(v).Member("value__")->AsInt32();
}

TEST(NrbfReader, ReadsTheReferenceRecordsStructure) {
    const Graph g = NrbfReader().Read(FixtureBytes("record-seed1"));
    const Object& root = *g.Root();
    ASSERT_EQ(root.kind, ObjectKind::Class);
    EXPECT_EQ(root.id, 1);
    EXPECT_EQ(root.type->name, "PlayerStatistics");
    EXPECT_EQ(root.type->library, kLibrary);
    EXPECT_EQ(root.type->memberNames.size(), 11u);
    EXPECT_EQ(EnumValue(*root.Member("_currentCostume")), 29);
    EXPECT_EQ(root.Member("_bestScore")->AsInt32(), 556);
    EXPECT_EQ(root.Member("_coin")->AsInt32(), 6250);
    EXPECT_TRUE(root.Member("_isCH2Clear")->AsBoolean());
    EXPECT_EQ(EnumValue(*root.Member("_reviewTiming")), 1);
    EXPECT_TRUE(Target(*root.Member("_currentCostume")).type->valueType);
    // Values written inline carry negative ids, while the root has the positive id 1.
    EXPECT_LT(Target(*root.Member("_currentCostume")).id, 0);

    const Object& dict = Target(*root.Member("_costume"));
    EXPECT_FALSE(dict.type->valueType);
    EXPECT_TRUE(dict.type->library.empty());
    // The full name carries the library of each generic argument, so they are stripped before
    // comparing.
    EXPECT_EQ(TypeName::StripLibraries(dict.type->name),
              "System.Collections.Generic.Dictionary`2[[Enums+COSTUME],[PlayerStatistics+CostumeInfo]]");
    EXPECT_EQ(dict.Member("Version")->AsInt32(), 33);
    EXPECT_EQ(dict.Member("HashSize")->AsInt32(), 37);
    EXPECT_EQ(Target(*dict.Member("Comparer")).items.size(), 0u);

    const Object& pairs = Target(*dict.Member("KeyValuePairs"));
    ASSERT_EQ(pairs.kind, ObjectKind::Array);
    // Asserted, not just expected, because index 32 is read below.
    ASSERT_EQ(pairs.items.size(), 33u);
    // Entry 32 of seed 1 reads "U2C": unlocked, Epic, conditional.
    const Object& last = Target(pairs.items[32]);
    EXPECT_EQ(EnumValue(*last.Member("key")), 32);
    const Object& info = Target(*last.Member("value"));
    EXPECT_EQ(info.type->name, "PlayerStatistics+CostumeInfo");
    EXPECT_TRUE(info.Member("isUnlockCostume")->AsBoolean());
    EXPECT_EQ(EnumValue(*info.Member("costumeType")), 2);
    EXPECT_TRUE(info.Member("isConditionalCostume")->AsBoolean());
    // Later entries reuse the metadata of the first: they share one type.
    EXPECT_EQ(Target(pairs.items[0]).type, last.type);
}

TEST(NrbfReader, RejectsEveryTruncationOfAReferenceRecord) {
    const auto bytes = FixtureBytes("record-seed0");
    // Starts with the empty input and stops one byte short of the whole record, which is itself
    // valid.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const std::span<const std::uint8_t> part(bytes.data(), n);
        EXPECT_THROW(NrbfReader().Read(part), SerialError) << "prefix of " << n << " bytes";
    }
}

// A small valid stream: class C { int a; string s; object o; } with o referring forward to an int array.
Bytes Valid(const std::function<void(Bytes&)>& tail = nullptr) {
    Bytes b;
    b.Header().Library(2);
    // Object 1 of class C: three member names, then a kind for each of them. Only the primitive
    // member needs a further code, 8 for a 32-bit integer, before the library id.
    b.U8(5).I32(1).Str("C").I32(3).Str("a").Str("s").Str("o").U8(0).U8(1).U8(2).U8(8).I32(2);
    // The values in member order: 42 in place, string object 3, and a reference to object 4, which
    // has not been defined yet.
    b.I32(42).U8(6).I32(3).Str("hi").U8(9).I32(4);
    // Object 4, the array of two integers 1 and 2 that the reference waits for.
    b.U8(15).I32(4).I32(2).U8(8).I32(1).I32(2);
    // Extra records go in here, before the end record, so a case can build on ids 1 to 4 and add a
    // mistake of its own.
    if (tail) tail(b);
    return b.End();
}

TEST(NrbfReader, ReadsAHandMadeStreamWithAForwardReference) {
    const Graph g = NrbfReader().Read(Valid().Get());
    const Object& root = *g.Root();
    EXPECT_EQ(root.Member("a")->AsInt32(), 42);
    // A string is an object too, with its characters in text.
    EXPECT_EQ(Target(*root.Member("s")).text, "hi");
    const Object& arr = Target(*root.Member("o"));
    ASSERT_EQ(arr.items.size(), 2u);
    EXPECT_EQ(arr.items[1].AsInt32(), 2);
}

struct Malformed {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<Malformed> MalformedCases() {
    std::vector<Malformed> cases;
    // The bytes are copied into the case, since the builder passed in is a temporary.
    auto add = [&](const char* name, const Bytes& b) { cases.push_back({name, b.Get()}); };

    add("empty", Bytes());
    add("no header", Bytes().Library(2).End());
    // The third number, the major version, is 2 where Header writes 1.
    add("wrong version", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End());
    add("unknown record type", Bytes().Header().U8(0x13).End());
    add("method call record", Bytes().Header().U8(21).End());
    add("null at top level", Bytes().Header().U8(10).End());
    add("reference at top level", Bytes().Header().U8(9).I32(1).End());
    add("no message end", Bytes().Header().U8(6).I32(1).Str("x"));
    add("data after message end", Bytes().Header().U8(6).I32(1).Str("x").End().U8(0));
    // The header names object 7 as root, but only object 1 is defined.
    add("root not defined", Bytes().Header(7).U8(6).I32(1).Str("x").End());
    // Header and string agree on id 0, so the root would be found; it is the zero itself that is
    // refused.
    add("zero object id", Bytes().Header(0).U8(6).I32(0).Str("x").End());
    add("duplicate object id", Bytes().Header().U8(6).I32(1).Str("x").U8(6).I32(1).Str("y").End());
    add("duplicate library id", Bytes().Header().Library(2).Library(2).U8(6).I32(1).Str("x").End());
    add("string longer than input", Bytes().Header().U8(6).I32(1).U8(50).U8('x'));
    // Five length bytes with seven set bits each make 35 bits, more than a 32-bit length holds.
    add("string length of six bytes",
        Bytes().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F).End());
    // C3 announces a two-byte character, but 28 is no continuation byte.
    add("invalid UTF-8", Bytes().Header().U8(6).I32(1).U8(2).U8(0xC3).U8(0x28).End());
    // C0 AF spells '/' in two bytes, where UTF-8 allows only the shortest form.
    add("overlong UTF-8", Bytes().Header().U8(6).I32(1).U8(2).U8(0xC0).U8(0xAF).End());
    add("undefined library",
        Bytes().Header().U8(5).I32(1).Str("C").I32(1).Str("a").U8(0).U8(8).I32(9).I32(1).End());
    add("negative member count", Bytes().Header().Library(2).U8(5).I32(1).Str("C").I32(-1).I32(2).End());
    // Even empty names take a byte each, so a million members cannot fit in the few bytes left.
    add("member count beyond input", Bytes().Header().Library(2).U8(5).I32(1).Str("C").I32(1000000).End());
    add("invalid member type",
        Bytes().Header().Library(2).U8(5).I32(1).Str("C").I32(1).Str("a").U8(8).I32(2).End());
    add("invalid primitive code 4",
        Bytes().Header().Library(2).U8(5).I32(1).Str("C").I32(1).Str("a").U8(0).U8(4).I32(2).U8(0).End());
    add("invalid primitive code 18",
        Bytes().Header().Library(2).U8(5).I32(1).Str("C").I32(1).Str("a").U8(0).U8(18).I32(2).Str("x").End());
    add("boolean of 2",
        Bytes().Header().Library(2).U8(5).I32(1).Str("C").I32(1).Str("a").U8(0).U8(1).I32(2).U8(2).End());
    // Decimals are written as text, and an exponent is not part of their form.
    add("malformed decimal", Bytes()
                                 .Header()
                                 .Library(2)
                                 .U8(5)
                                 .I32(1)
                                 .Str("C")
                                 .I32(1)
                                 .Str("a")
                                 .U8(0)
                                 .U8(5)
                                 .I32(2)
                                 .Str("1e5")
                                 .End());
    add("class with unknown metadata", Bytes().Header().U8(1).I32(1).I32(5).End());
    // Object 7 borrows the metadata of object 1, which is allowed. Object 8 then names 7, which
    // has no metadata of its own to lend.
    add("metadata of a class-with-id record", Valid([](Bytes& b) {
            b.U8(1).I32(7).I32(1).I32(1).U8(10).U8(10).U8(1).I32(8).I32(7).I32(1).U8(10).U8(10);
        }));
    // References may point forward, so that 77 is missing can be known only when the stream has
    // ended.
    add("reference to nothing", Valid([](Bytes& b) { b.U8(16).I32(9).I32(1).U8(9).I32(77); }));
    // A run of two nulls cannot stand for one member's value.
    add("null run in a member",
        Bytes().Header().Library(2).U8(5).I32(1).Str("C").I32(1).Str("o").U8(2).I32(2).U8(13).U8(2).End());
    add("null run longer than the array", Bytes().Header().U8(16).I32(1).I32(2).U8(13).U8(3).End());
    // Two proper nulls follow and would fill the array, so the run of zero is the only mistake.
    add("empty null run", Bytes().Header().U8(16).I32(1).I32(2).U8(13).U8(0).U8(10).U8(10).End());
    add("primitive array beyond input", Bytes().Header().U8(15).I32(1).I32(100000).U8(8).End());
    add("negative array length", Bytes().Header().U8(16).I32(1).I32(-1).End());
    add("array kind 6", Bytes().Header().U8(7).I32(1).U8(6).I32(1).I32(0).U8(2).End());
    add("single array of rank 2", Bytes().Header().U8(7).I32(1).U8(0).I32(2).I32(0).I32(0).U8(2).End());
    add("rank 0", Bytes().Header().U8(7).I32(1).U8(2).I32(0).U8(2).End());
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits; the product has to be checked in a wider
    // type.
    add("too many elements",
        Bytes().Header().U8(7).I32(1).U8(2).I32(2).I32(65536).I32(65536).U8(2).U8(14).I32(0x7FFFFFFF).End());
    add("object array ends early", Bytes().Header().U8(16).I32(1).I32(3).U8(10).U8(10).End());
    // The library record defines a library but supplies no element, so the array still lacks its
    // one item.
    add("string array holding a library only", Bytes().Header().U8(17).I32(1).I32(1).Library(3).End());
    add("typed primitive with bad code", Bytes().Header().U8(16).I32(1).I32(1).U8(8).U8(17).End());
    return cases;
}

TEST(NrbfReader, RejectsMalformedStreamsWithAClearError) {
    for (const auto& c : MalformedCases()) {
        try {
            NrbfReader().Read(c.bytes);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SerialError& e) {
            // The message must also give the position in the input. Any other exception type is
            // not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find("at byte"), std::string::npos) << c.name;
        }
    }
}

// struct N { N? n; } nested depth times, written inline.
std::vector<std::uint8_t> Nested(int depth) {
    Bytes b;
    b.Header().Library(2);
    // The member's type is named in the metadata as class N of library 2, the same class again.
    b.U8(5).I32(1).Str("N").I32(1).Str("n").U8(4).Str("N").I32(2).I32(2);
    // Each record is the member value of the one before it. The ids run down from -10, so none
    // repeats, and all reuse the metadata of object 1.
    for (int i = 0; i < depth; ++i) b.U8(1).I32(-10 - i).I32(1);
    // A null as the innermost member closes all levels at once.
    b.U8(10);
    return b.End().Get();
}

TEST(NrbfReader, BoundsNesting) {
    // The default limit lies between these two depths; the third reader is given its own limit of
    // 8.
    EXPECT_NO_THROW(NrbfReader().Read(Nested(50)));
    EXPECT_THROW(NrbfReader().Read(Nested(200)), SerialError);
    EXPECT_THROW(NrbfReader(ReaderLimits{8}).Read(Nested(10)), SerialError);
}

TEST(NrbfReader, KeepsAHugeRunOfNullsAsOneValue) {
    // Five bytes of input may stand for two billion null elements; nothing is allocated for them.
    const auto bytes = Bytes().Header().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End().Get();
    const Graph g = NrbfReader().Read(bytes);
    // For arrays with null runs, items counts entries and not elements, so its size is not the
    // array's length.
    ASSERT_EQ(g.Root()->items.size(), 1u);
    EXPECT_EQ(g.Root()->items[0].nullCount, 0x7FFFFFFF);
}

// Inputs that claim far more than they hold. Each is refused, and what the reader allocates on the way stays
// within a small multiple of the input (a value in memory is some 32 bytes for one byte of input).
TEST(NrbfReader, AllocatesNoMoreThanTheInputCouldDescribe) {
    constexpr int kDepth = 60;
    constexpr int kPadding = 100000;
    // One byte for each null gives the reader real input to work through after the false claim.
    const auto nulls = [](Bytes& b) {
        for (int i = 0; i < kPadding; ++i) b.U8(10);
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        b.Header().U8(16).I32(1).I32(0x7FFFFFF0);
        nulls(b);
        cases.push_back({"an object array claiming two billion elements", b});
    }
    {
        // Each array's first element is the next array: every level claims the same remaining input.
        Bytes b;
        b.Header();
        for (int i = 0; i < kDepth; ++i) b.U8(16).I32(i + 1).I32(0x7FFFFFF0);
        nulls(b);
        cases.push_back({"object arrays nested sixty deep", b});
    }
    {
        // Metadata of many members, then classes reusing it, each the first member of the one before.
        Bytes b;
        b.Header().Library(2).U8(3).I32(1).Str("C").I32(kPadding);
        // An empty name is a single zero byte, the cheapest way to declare a member.
        for (int i = 0; i < kPadding; ++i) b.Str("");
        b.I32(2);
        // Setting aside 100000 members at each of 60 levels would make 6 million values, some 192
        // MB at 32 bytes each, while the bound below allows about 26 MB.
        for (int i = 0; i < kDepth; ++i) b.U8(1).I32(i + 2).I32(1);
        cases.push_back({"classes of many members nested sixty deep", b});
    }
    {
        // The same through typed metadata of boolean members.
        Bytes b;
        b.Header().Library(2).U8(5).I32(1).Str("C").I32(kPadding / 2);
        // Three bytes are spent on each member, for its name, kind and code, and the stream ends
        // before the first value.
        for (int i = 0; i < kPadding / 2; ++i) b.Str("");
        for (int i = 0; i < kPadding / 2; ++i) b.U8(0);
        for (int i = 0; i < kPadding / 2; ++i) b.U8(1);
        b.I32(2);
        cases.push_back({"a class of more boolean members than bytes left", b});
    }
    cases.push_back({"a primitive array claiming two billion elements",
                     Bytes().Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(1)});
    // 46340 * 46340 = 2147395600 still fits in 32 signed bits, and the run covers all of it. Only
    // the missing end record makes the stream wrong.
    cases.push_back(
        {"a rectangular array of two billion nulls, cut short",
         Bytes().Header().U8(7).I32(1).U8(2).I32(2).I32(46340).I32(46340).U8(2).U8(14).I32(46340 * 46340)});

    for (const Case& c : cases) {
        const auto& input = c.bytes.Get();
        const std::size_t peak =
            test::PeakDuring([&] { EXPECT_THROW(NrbfReader().Read(input), SerialError) << c.name; });
        // The fixed 65536 leaves room for the tiny inputs: the primitive array above is 27 bytes
        // long, which gives a bound of 72448.
        EXPECT_LT(peak, 256 * input.size() + 65536)
            << c.name << ": " << peak << " bytes for " << input.size();
    }
}

TEST(NrbfReader, RefusesAnInputThereIsNoMemoryFor) {
    // A valid array of a million booleans, read while little memory is left: a refused input, not a crash.
    Bytes b;
    b.Header().U8(15).I32(1).I32(1000000).U8(1);
    for (int i = 0; i < 1000000; ++i) b.U8(i % 2);
    const auto& input = b.End().Get();
    // Read once without a limit to show that the stream is valid, so the refusal below can come
    // only from memory.
    EXPECT_NO_THROW(NrbfReader().Read(input));
    // 4 MiB beyond what is held now, where a million values of some 32 bytes would need about 32
    // MB.
    test::WithHeldLimit(4 << 20, [&] {
        try {
            NrbfReader().Read(input);
            ADD_FAILURE() << "read with too little memory";
        } catch (const SerialError& e) {
            // The failed allocation has to arrive as a SerialError that speaks of memory, not as
            // std::bad_alloc.
            EXPECT_NE(std::string(e.what()).find("memory"), std::string::npos) << e.what();
        }
    });
}

TEST(TypeName, StripsLibrariesFromGenericArguments) {
    // Only what follows the type name inside a generic argument goes. Array brackets and the comma
    // in [,] stay, also within an argument, and nested arguments are stripped at each level.
    const std::pair<const char*, const char*> cases[] = {
        {"PlayerStatistics+CostumeInfo", "PlayerStatistics+CostumeInfo"},
        {"System.Int32[,]", "System.Int32[,]"},
        {"System.Collections.Generic.Dictionary`2[[Enums+COSTUME, Brisvane, Version=0.0.0.0, "
         "Culture=neutral, "
         "PublicKeyToken=null],[PlayerStatistics+CostumeInfo, Other, Version=1.2.3.4]]",
         "System.Collections.Generic.Dictionary`2[[Enums+COSTUME],[PlayerStatistics+CostumeInfo]]"},
        {"System.Collections.Generic.KeyValuePair`2[[A, L],[B, L]][]",
         "System.Collections.Generic.KeyValuePair`2[[A],[B]][]"},
        {"Outer`1[[Inner`1[[X, L1]], L2]]", "Outer`1[[Inner`1[[X]]]]"},
        {"G`1[[System.Int32[], mscorlib]]", "G`1[[System.Int32[]]]"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TypeName::StripLibraries(in), out) << in;
}

}  // namespace
}  // namespace engine::serial
