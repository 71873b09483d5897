#pragma once
// An advisory lock on a data folder, so that two programs do not change one player's record at once.

#include <string>

namespace engine {

// flock() on <folder>/brisvane.lock. The system drops the lock when the process ends, however it ends.
class FolderLock {
public:
    // Exclusive: the program that owns the folder while it runs (the game); it waits up to a second for
    // shared holders, whose changes are short. Shared: one short change (a tool), refused while an exclusive
    // holder runs; shared holders do not exclude each other.
    enum class Mode { Exclusive, Shared };
    static constexpr const char* kFileName = "brisvane.lock";

    FolderLock(const std::string& folder, Mode mode);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return _held; }
    // True when another program holds the lock in a mode that excludes this one.
    bool Busy() const { return _busy; }
    // Why the lock is not held; empty when it is. A lock file that cannot be made (a read-only folder) is
    // neither held nor busy, and logged.
    const std::string& Problem() const { return _problem; }

private:
    int _fd = -1;
    bool _held = false;
    bool _busy = false;
    std::string _problem;
};

}  // namespace engine
