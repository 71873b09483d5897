#include "engine/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

FolderLock::FolderLock(const std::string& folder, Mode mode) {
    const std::string path = folder + "/" + kFileName;
    _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder may still hold the file, and a lock needs no write access.
    if (_fd < 0) _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0) {
        _problem = "cannot open " + path + " (" + std::strerror(errno) + ")";
        Log::Warning("FolderLock: " + _problem + "; other programs are not kept from changing " + folder);
        return;
    }
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    // Shared holders change the record in a few milliseconds; an exclusive holder is a running program.
    const int tries = mode == Mode::Exclusive ? 100 : 1;
    int error = 0;
    for (int i = 0; i < tries; ++i) {
        if (i > 0) usleep(10000);
        if (flock(_fd, operation) == 0) {
            _held = true;
            return;
        }
        error = errno;
        if (error != EWOULDBLOCK) break;
    }
    _busy = error == EWOULDBLOCK;
    _problem = _busy ? "the data folder " + folder + " is in use by another program (" + path + " is locked)"
                     : "cannot lock " + path + " (" + std::strerror(error) + ")";
    if (!_busy)
        Log::Warning("FolderLock: " + _problem + "; other programs are not kept from changing " + folder);
}

FolderLock::~FolderLock() {
    // Closing the file releases the lock.
    if (_fd >= 0) ::close(_fd);
}

}  // namespace engine
