#pragma once
// Encodes pictures as PNG and writes them to files on one worker thread, so that no frame waits for the
// encoding. Jobs run in the order given; each writes beside its file and renames over it, so a file is
// always a whole picture, the old one staying when the write fails.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
public:
    // Shared by the main thread and the worker; read the results only once Done().
    struct Job {
        int width = 0, height = 0;
        // RGBA rows, bottom to top when bottomUp (as GL reads them), top to bottom otherwise.
        std::vector<uint8_t> rows;
        bool bottomUp = true;
        std::string path;

        // The picture as a texture wants it: RGBA rows top to bottom, opaque.
        std::vector<uint8_t> picture;
        bool written = false;
        // Why it was not written.
        std::string error;

        bool Done() const { return _done.load(std::memory_order_acquire); }
        std::atomic<bool> _done{false};
    };

    // Queues a picture of width x height for path (opaque RGB PNG); a picture whose rows do not match its
    // size fails with an error, as does a file that cannot be written.
    static std::shared_ptr<Job> Write(int width, int height, std::vector<uint8_t> rows, bool bottomUp,
                                      std::string path);
    // Waits until every job queued so far is done (tests and the end of the process).
    static void WaitIdle();
};

}  // namespace engine
