// The slot map behind every handle: stale handles, slot reuse, stable values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SlotMap.h"

using namespace engine;

namespace {

// Counts live instances, so leaks and double destruction show.
struct Counted {
    explicit Counted(int v, int& live) : value(v), live(&live) { ++live; }
    ~Counted() { --*live; }
    Counted(const Counted&) = delete;
    int value;
    int* live;
};

}  // namespace

TEST(SlotMapTest, NullAndForeignHandlesAreNeverValid) {
    SlotMap<int> map;
    EXPECT_EQ(map.Get(SlotHandle{}), nullptr);
    SlotHandle a = map.Insert(7);
    EXPECT_TRUE(a);
    EXPECT_NE(a.index, 0u);
    EXPECT_NE(a.generation, 0u);
    const SlotHandle bad[] = {
        {}, {0, a.generation}, {a.index, 0}, {a.index, a.generation + 1}, {a.index + 1, 1}};
    for (SlotHandle h : bad) {
        SCOPED_TRACE(std::to_string(h.index) + "/" + std::to_string(h.generation));
        EXPECT_EQ(map.Get(h), nullptr);
        EXPECT_FALSE(map.Erase(h));
    }
    EXPECT_EQ(*map.Get(a), 7);
    EXPECT_EQ(SlotHandle::Unpack(a.Pack()), a);
}

TEST(SlotMapTest, ReuseBumpsTheGenerationAndLeavesOldHandlesEmpty) {
    SlotMap<std::string> map;
    SlotHandle a = map.Insert("a");
    SlotHandle b = map.Insert("b");
    SlotHandle c = map.Insert("c");
    EXPECT_TRUE(map.Erase(b));
    EXPECT_FALSE(map.Erase(b));
    EXPECT_EQ(map.Get(b), nullptr);
    EXPECT_TRUE(map.Erase(a));

    // The free list hands back the most recently freed slot first.
    SlotHandle a2 = map.Insert("a2");
    SlotHandle b2 = map.Insert("b2");
    EXPECT_EQ(a2.index, a.index);
    EXPECT_EQ(b2.index, b.index);
    EXPECT_NE(a2.generation, a.generation);
    EXPECT_NE(b2.generation, b.generation);
    EXPECT_EQ(map.Get(a), nullptr);
    EXPECT_EQ(map.Get(b), nullptr);
    EXPECT_EQ(*map.Get(a2), "a2");
    EXPECT_EQ(*map.Get(b2), "b2");
    EXPECT_EQ(*map.Get(c), "c");
    EXPECT_EQ(map.Size(), 3u);

    // Only once the free list is empty does the map grow.
    SlotHandle d = map.Insert("d");
    EXPECT_EQ(d.index, c.index + 1);
}

TEST(SlotMapTest, ValuesStayPutAndAreDestroyedExactlyOnce) {
    int live = 0;
    {
        SlotMap<Counted, 4> map;  // small pages so growth crosses many of them
        SlotHandle first = map.Emplace(0, live);
        Counted* firstValue = map.Get(first);
        std::vector<SlotHandle> handles;
        for (int i = 1; i <= 20; ++i) handles.push_back(map.Emplace(i, live));
        EXPECT_EQ(map.Get(first), firstValue);  // growing did not move it
        EXPECT_EQ(live, 21);

        for (size_t i = 0; i < handles.size(); i += 2) map.Erase(handles[i]);
        EXPECT_EQ(live, 11);
        int sum = 0, seen = 0;
        map.ForEach([&](SlotHandle h, Counted& c) {
            EXPECT_EQ(map.Get(h), &c);
            sum += c.value;
            ++seen;
        });
        EXPECT_EQ(seen, 11);
        EXPECT_EQ(sum, 2 + 4 + 6 + 8 + 10 + 12 + 14 + 16 + 18 + 20);

        map.Clear();
        EXPECT_EQ(live, 0);
        EXPECT_TRUE(map.Empty());
        EXPECT_EQ(map.Get(first), nullptr);
        map.Emplace(99, live);
        map.Emplace(98, live);
    }
    EXPECT_EQ(live, 0);  // the destructor freed what was left
}
