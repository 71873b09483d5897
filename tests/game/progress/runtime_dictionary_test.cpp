#include <gtest/gtest.h>

#include "game/progress/RuntimeDictionary.h"

namespace brisvane {
namespace {

using Dict = RuntimeDictionary<int, int>;

std::vector<Dict::Entry> Pairs(int n) {
    std::vector<Dict::Entry> p;
    for (int i = 0; i < n; ++i) p.emplace_back(i, i * 10);
    return p;
}

// The figures below are what the runtime's dictionary reports for the same operations.
TEST(RuntimeDictionary, VersionAndBucketsFollowTheRuntime) {
    Dict d;
    EXPECT_EQ(d.HashSize(), 0);
    for (const auto& [k, v] : Pairs(33)) ASSERT_TRUE(d.Add(k, v));
    EXPECT_EQ(d.Version(), 33);
    EXPECT_EQ(d.HashSize(), 37);
    EXPECT_FALSE(d.Add(3, 0));
    EXPECT_EQ(d.Version(), 33);
    d.Clear();
    EXPECT_EQ(d.Version(), 34);
    EXPECT_EQ(d.HashSize(), 37);
    d.Clear();
    EXPECT_EQ(d.Version(), 35);
    for (const auto& [k, v] : Pairs(33)) d.Add(k, v);
    EXPECT_EQ(d.Version(), 68);
    d.Set(3, 5);
    d.Set(40, 5);
    EXPECT_EQ(d.Version(), 70);
    EXPECT_EQ(d[3], 5);
    EXPECT_THROW(d.At(99), std::out_of_range);
}

TEST(RuntimeDictionary, RestoresAsTheRuntimeDoesAfterReading) {
    const std::pair<int, int> hashSizes[] = {{1, 37},  {3, 37},  {10, 47}, {12, 37},
                                             {36, 37}, {37, 37}, {40, 47}};
    for (const auto& [stored, expected] : hashSizes) {
        const auto d = Dict::Restore(33, stored, Pairs(33));
        ASSERT_TRUE(d) << stored;
        EXPECT_EQ(d->HashSize(), expected) << stored;
        EXPECT_EQ(d->Version(), 33);
        EXPECT_EQ(d->Count(), 33);
    }
    // A hash size of 0 drops the pairs, as the runtime does.
    EXPECT_EQ(Dict::Restore(5, 0, Pairs(3))->Count(), 0);
    EXPECT_FALSE(Dict::Restore(1, -1, Pairs(1)));
    EXPECT_FALSE(Dict::Restore(1, 0x7FFFFFFF, Pairs(1)));
    auto twice = Pairs(2);
    twice.push_back({1, 0});
    EXPECT_FALSE(Dict::Restore(3, 7, twice));
    // The stored version survives, and later changes wrap like the runtime's int.
    auto d = Dict::Restore(0x7FFFFFFF, 3, Pairs(1));
    d->Clear();
    EXPECT_EQ(d->Version(), static_cast<std::int32_t>(0x80000000u));
}

}  // namespace
}  // namespace brisvane
