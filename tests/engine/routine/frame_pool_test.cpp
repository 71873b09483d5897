// Routine frame pool: where a frame comes from (its class's list, the reserve, the heap).

#include <gtest/gtest.h>

#include <vector>

#include "engine/routine/RoutineFramePool.h"

using engine::RoutineFramePool;

TEST(RoutineFramePoolTest, NewClassesComeFromTheReserveAndEndedFramesAreTakenAgain) {
    constexpr std::size_t kGrain = RoutineFramePool::kGrain;
    RoutineFramePool pool(4 * kGrain);

    // Two sizes of one class, one of the next: all three from the reserve, by whole classes.
    void* a = pool.Take(kGrain - 8);
    void* b = pool.Take(kGrain);
    void* c = pool.Take(kGrain + 1);
    for (void* f : {a, b, c}) EXPECT_TRUE(pool.InReserve(f));
    EXPECT_EQ(pool.ReserveUsed(), 4 * kGrain);

    // The reserve is used up: a new frame of a class with nothing listed comes from the heap.
    void* d = pool.Take(3 * kGrain);
    EXPECT_FALSE(pool.InReserve(d));

    // Ended frames wait in their class: the next frame of that class (any size in it) takes the latest.
    pool.Give(a, kGrain - 8);
    pool.Give(b, kGrain);
    EXPECT_EQ(pool.Take(kGrain / 2), b);
    EXPECT_EQ(pool.Take(kGrain), a);
    pool.Give(d, 3 * kGrain);
    EXPECT_EQ(pool.Take(3 * kGrain - 10), d);
    // A class never given back still has nothing listed.
    void* e = pool.Take(2 * kGrain);
    EXPECT_FALSE(pool.InReserve(e));
    EXPECT_NE(e, c);

    // Frames above the largest class and empty sizes go to the heap and back.
    void* big = pool.Take(RoutineFramePool::kClasses * kGrain + 1);
    EXPECT_FALSE(pool.InReserve(big));
    pool.Give(big, RoutineFramePool::kClasses * kGrain + 1);
    EXPECT_EQ(pool.ReserveUsed(), 4 * kGrain);

    // What is out goes back before the pool ends; listed heap frames are the pool's to free.
    for (auto [f, size] : std::vector<std::pair<void*, std::size_t>>{
             {a, kGrain}, {b, kGrain}, {c, kGrain + 1}, {d, 3 * kGrain}, {e, 2 * kGrain}})
        pool.Give(f, size);
}

TEST(RoutineFramePoolTest, WithoutAReserveEveryClassStartsOnTheHeap) {
    RoutineFramePool pool(0);
    void* a = pool.Take(100);
    EXPECT_FALSE(pool.InReserve(a));
    pool.Give(a, 100);
    EXPECT_EQ(pool.Take(120), a);  // the same class
    pool.Give(a, 120);
    EXPECT_EQ(pool.ReserveUsed(), 0u);
}
