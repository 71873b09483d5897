/*
 * Checks the NRBF writer by comparing bytes and by expecting refusals. Graphs come from three
 * places: reference records passed through the reader, objects built by hand, and the output of a
 * C# program run under Mono. Where exact bytes are checked, the writer has to reproduce ids,
 * record order and null runs as well as values. The remaining tests hand it graphs that break
 * their own metadata, contain themselves or grow without bound when written out, and expect a
 * SerialError.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "NrbfTestSupport.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "engine/serial/SerialError.h"

namespace engine::serial {
namespace {

using test::FixtureBytes;

TEST(NrbfWriter, ReproducesTheReferenceRecordsFromWhatItRead) {
    for (const char* name : {"record-seed0", "record-seed1"}) {
        const auto bytes = FixtureBytes(name);
        const Graph g = NrbfReader().Read(bytes);
        EXPECT_EQ(NrbfWriter().Write(*g.Root()), bytes) << name;
    }
}

// What the formatter writes for R below (library "L"): a cycle, a self reference, inline and boxed value
// types, a repeated string, runs of nulls and an object array.
//   struct P { int x; }  class N { string name; N next; N tag; P p; }  class R { N a; object boxed; object[]
//   items; } a = N("a"), b = N("b", next: a); a.next = b; a.tag = a; a.p.x = 7 R { a, boxed = P { x = 9 },
//   items = { 5, null, null, "a", a, b.name } }
const std::vector<std::uint8_t> kExpected = {
#include "oracle/cycle.inc"
};

TEST(NrbfWriter, WritesIdsAndRecordsAsTheFormatterDoes) {
    const std::string lib = "L, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // P passes two trailing true flags that N and R leave out, matching struct against class in
    // the sketch above. S, Leaf and Level below set them too, as they also stand for value types.
    ClassType p{"P", lib, {"x"}, {MemberType::Primitive(PrimitiveType::Int32)}, true, true};
    ClassType n{"N",
                lib,
                {"name", "next", "tag", "p"},
                {MemberType::String(), MemberType::Class("N", lib), MemberType::Class("N", lib),
                 MemberType::Class("P", lib)}};
    ClassType r{"R",
                lib,
                {"a", "boxed", "items"},
                {MemberType::Class("N", lib), MemberType::Object(), MemberType::ObjectArray()}};
    const ArrayType objects{ArrayKind::Single, 1, MemberType::Object()};

    Graph g;
    // All objects are created before they are linked, since a and b refer to each other. The
    // references stay in use while more objects are added, so the graph must not move an object it
    // has already handed out.
    Object& a = g.NewClass(n);
    Object& b = g.NewClass(n);
    Object& nameA = g.NewString("a");
    Object& nameB = g.NewString("b");
    Object& pa = g.NewClass(p);
    // Assigning by index relies on NewClass having already made one slot for each declared member.
    pa.items[0] = Value::Int32(7);
    Object& pb = g.NewClass(p);
    pb.items[0] = Value::Int32(0);
    Object& boxed = g.NewClass(p);
    boxed.items[0] = Value::Int32(9);
    a.items = {Value::Ref(nameA), Value::Ref(b), Value::Ref(a), Value::Ref(pa)};
    b.items = {Value::Ref(nameB), Value::Ref(a), Value::Null(), Value::Ref(pb)};
    Object& items = g.NewArray(objects, {6});
    // Five values fill the six elements because Null(2) stands for two of them: 1 + 2 + 1 + 1 + 1
    // = 6. The strings are the same objects that a and b use as names, so they have to come out as
    // references to one string and not as second copies.
    items.items = {Value::Int32(5), Value::Null(2), Value::Ref(nameA), Value::Ref(a), Value::Ref(nameB)};
    Object& root = g.NewClass(r);
    root.items = {Value::Ref(a), Value::Ref(boxed), Value::Ref(items)};

    NrbfWriter writer;
    EXPECT_EQ(writer.Write(root), kExpected);
    // Separate nulls merge into one run, and a reused writer starts afresh.
    items.items = {Value::Int32(5),   Value::Null(), Value::Null(),
                   Value::Ref(nameA), Value::Ref(a), Value::Ref(nameB)};
    EXPECT_EQ(writer.Write(root), kExpected);
}

TEST(NrbfWriter, RefusesGraphsThatContradictTheirMetadata) {
    const ClassType c{
        "C", "L", {"i", "s"}, {MemberType::Primitive(PrimitiveType::Int32), MemberType::String()}};
    const ArrayType ints{ArrayKind::Single, 1, MemberType::Primitive(PrimitiveType::Int32)};
    // Each entry makes a valid object contradict its class. The callback also receives the graph
    // because a case may need to add an object of its own.
    const std::pair<const char*, std::function<void(Graph&, Object&)>> cases[] = {
        {"missing member", [](Graph&, Object& o) { o.items.pop_back(); }},
        {"wrong primitive", [](Graph&, Object& o) { o.items[0] = Value::Int64(1); }},
        {"null primitive", [](Graph&, Object& o) { o.items[0] = Value::Null(); }},
        {"primitive for a string", [](Graph&, Object& o) { o.items[1] = Value::Int32(1); }},
        {"null run in a member", [](Graph&, Object& o) { o.items[1] = Value::Null(3); }},
        {"dangling reference", [](Graph&, Object& o) { o.items[1] = Value{ValueKind::Object}; }},
        {"array count",
         [&](Graph& g, Object& o) {
             Object& a = g.NewArray(ints, {3});
             a.items = {Value::Int32(1)};
             o.items[1] = Value::Ref(a);
         }},
    };
    for (const auto& [name, spoil] : cases) {
        Graph g;
        Object& o = g.NewClass(c);
        // The starting point is valid: an int for the primitive member and a null for the string,
        // which may be null where the primitive may not. A fresh graph for each case keeps one
        // spoiled object from affecting the next.
        o.items = {Value::Int32(1), Value::Null()};
        spoil(g, o);
        EXPECT_THROW(NrbfWriter().Write(o), SerialError) << name;
    }
}

// A value type is written in place inside its holder, so one that holds itself would never finish.
// The writer has to notice this and throw instead of recursing.
TEST(NrbfWriter, RefusesAValueTypeThatHoldsItself) {
    // Reachable from a stream: a value type's member referring back to the value itself.
    const ClassType s{"S", "L", {"self"}, {MemberType::Class("S", "L")}, true, true};
    Graph g;
    Object& o = g.NewClass(s);
    o.items[0] = Value::Ref(o);
    EXPECT_THROW(NrbfWriter().Write(o), SerialError);
    // The same shape as raw bytes: S is given the id -3, and its only member, self, points back to
    // -3. This shows that the reader accepts such a graph, so the refusal has to come from the
    // writer.
    const auto bytes = test::Bytes()
                           .Header()
                           .Library(2)
                           .U8(5)
                           .I32(1)
                           .Str("R")
                           .I32(1)
                           .Str("v")
                           .U8(4)
                           .Str("S")
                           .I32(2)
                           .I32(2)
                           .U8(5)
                           .I32(-3)
                           .Str("S")
                           .I32(1)
                           .Str("self")
                           .U8(4)
                           .Str("S")
                           .I32(2)
                           .I32(2)
                           .U8(9)
                           .I32(-3)
                           .End()
                           .Get();
    const Graph read = NrbfReader().Read(bytes);
    EXPECT_THROW(NrbfWriter().Write(*read.Root()), SerialError);
}

TEST(NrbfWriter, BoundsTheOutputOfValueTypesSharedManyTimes) {
    // Each level holds the one below twice; written out, the copies double at every level.
    const ClassType leaf{"Leaf", "L", {"x"}, {MemberType::Primitive(PrimitiveType::Int32)}, true, true};
    ClassType level{"Level",    "L",
                    {"a", "b"}, {MemberType::Class("Level", "L"), MemberType::Class("Level", "L")},
                    true,       true};
    Graph g;
    Object* below = &g.NewClass(leaf);
    below->items[0] = Value::Int32(1);
    // Memory holds only 61 objects, but the top one expands to 2^60 leaves. Twenty levels already
    // give 1048576 leaves of four bytes each, past the limit of 1 << 20 given below, so the writer
    // has to stop while writing and not after.
    for (int i = 0; i < 60; ++i) {
        Object& o = g.NewClass(level);
        o.items = {Value::Ref(*below), Value::Ref(*below)};
        below = &o;
    }
    EXPECT_THROW(NrbfWriter(1 << 20).Write(*below), SerialError);
}

// Compiles and runs a C# program with the system's Mono; empty when Mono is not installed.
std::string RunMono(const std::filesystem::path& source) {
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) return {};
    // A writable array, since mkdtemp replaces the X characters in place with the name it picked.
    char dir[] = "/tmp/brisvane-mono-XXXXXX";
    if (!mkdtemp(dir)) return {};
    const std::string exe = std::string(dir) + "/Oracle.exe";
    const std::string out = std::string(dir) + "/out.txt";
    // The program's output goes to a file because std::system returns only a status. The && means
    // mono runs only after a successful compile; if either fails, the text stays empty and the
    // caller skips.
    const std::string cmd = "mcs -nowarn:169,414,649 -out:" + exe + " '" + source.string() +
                            "' >/dev/null 2>&1 && mono " + exe + " > " + out;
    std::string text;
    if (std::system(cmd.c_str()) == 0) text = test::ReadText(out);
    std::filesystem::remove_all(dir);
    return text;
}

TEST(NrbfWriter, MatchesMonoOnEveryShapeOfGraph) {
    // The C# source is found relative to this file's path as compiled in, so the source tree has
    // to be present when the test runs.
    const std::string text = RunMono(std::filesystem::path(__FILE__).parent_path() / "oracle" / "Mixed.cs");
    if (text.empty()) GTEST_SKIP() << "Mono is not installed";
    const auto bytes = Base64::Decode(text);
    const Graph g = NrbfReader().Read(bytes);
    const Object& root = *g.Root();
    // Compares object addresses, not text: two members that shared one string must still share it
    // after reading, or the writer would give the second an id of its own.
    EXPECT_EQ(root.Member("s1")->object, root.Member("s2")->object);
    EXPECT_EQ(root.Member("d")->AsDouble(), 3.25);
    EXPECT_EQ(*root.Member("m")->decimal, "12.5");
    EXPECT_EQ(root.Member("c")->bits, u'Z');
    const Object& objs = *root.Member("objs")->object;
    EXPECT_EQ(objs.ElementCount(), 310);
    // The member checks above show that the graph was read properly; this one shows that nothing
    // the writer needs was lost on the way, down to the last byte.
    EXPECT_EQ(NrbfWriter().Write(root), bytes);
}

}  // namespace
}  // namespace engine::serial
