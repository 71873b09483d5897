// The data folder's advisory lock: which holders exclude which, and that it ends with its process.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "HeadlessApp.h"
#include "engine/storage/FolderLock.h"

using namespace engine;

namespace {
class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override { folder = test::MakeTempFolder("brisvane-lock"); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};
}  // namespace

// Both holders live in this one process, so the lock has to belong to each FolderLock object.
// Classic fcntl record locks belong to the process and would let the second holder in.
TEST_F(FolderLockTest, AnExclusiveHolderExcludesEveryoneAndSharedHoldersOnlyIt) {
    using M = FolderLock::Mode;
    struct Case {
        M first, second;
        bool secondHeld;
    };
    const Case cases[] = {
        {M::Exclusive, M::Exclusive, false},
        {M::Exclusive, M::Shared, false},
        {M::Shared, M::Exclusive, false},
        {M::Shared, M::Shared, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.first) * 2 + static_cast<int>(k.second));
        // Both locks end with the loop body, so the next pair of modes starts on a free folder.
        FolderLock first(folder, k.first);
        ASSERT_TRUE(first.Held()) << first.Problem();
        FolderLock second(folder, k.second);
        EXPECT_EQ(second.Held(), k.secondHeld);
        EXPECT_EQ(second.Busy(), !k.secondHeld);
        if (!k.secondHeld) {
            EXPECT_NE(second.Problem().find("is in use by another program"), std::string::npos);
        }
    }
    // An exclusive lock succeeds only if no earlier holder, shared or exclusive, is left.
    EXPECT_TRUE(FolderLock(folder, M::Exclusive).Held()) << "released with its holders";
}

// SIGKILL runs no destructor, so only the system can release the child's lock.
TEST_F(FolderLockTest, TheLockEndsWithAKilledHolder) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock lock(folder, FolderLock::Mode::Exclusive);
        const char c = lock.Held() ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has tried to lock, so the check below cannot run too early.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_TRUE(FolderLock(folder, FolderLock::Mode::Shared).Busy());
    kill(child, SIGKILL);
    // The lock is certain to be gone only once the child has been reaped.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(FolderLock(folder, FolderLock::Mode::Shared).Held());
}
