#include "engine/render/PngWriter.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/render/PngEncoder.h"

namespace engine {
namespace {

// The bytes {0, 0, 0, 255} read as one pixel, whatever the byte order: or-ed in, they make it opaque.
constexpr uint32_t kOpaque = std::bit_cast<uint32_t>(std::array<uint8_t, 4>{0, 0, 0, 255});

// Writes all of bytes to fd; false (errno set) when the system takes less.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One worker, started on first use and joined at exit after the jobs left. It keeps its encoder, the
// encoded bytes, the name of the file it writes and its queues from job to job, so that after the first it
// allocates nothing of its own.
class Worker {
public:
    ~Worker() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }

    void Post(std::shared_ptr<PngWriter::Job> job) {
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
            if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        }
        _wake.notify_all();
    }

    void WaitIdle() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
    }

private:
    void Run() {
        // Below the frames' threads: the encoding takes what they leave of the machine, yet still ends.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
            if (_jobs.empty()) return;
            // Everything queued so far, in order; the two lists swap so that both keep their room.
            _batch.swap(_jobs);
            _busy = true;
            lock.unlock();
            for (const std::shared_ptr<PngWriter::Job>& job : _batch) {
                Encode(*job);
                job->_done.store(true, std::memory_order_release);
            }
            _batch.clear();
            lock.lock();
            _busy = false;
            if (_jobs.empty()) _idle.notify_all();
        }
    }

    void Encode(PngWriter::Job& job) {
        const int w = job.width, h = job.height;
        const size_t stride = static_cast<size_t>(w) * 4;
        if (w <= 0 || h <= 0 || job.rows.size() != stride * static_cast<size_t>(h)) {
            job.error = "the picture's rows do not match its size";
            return;
        }
        job.picture.resize(job.rows.size());
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = &job.rows[(job.bottomUp ? static_cast<size_t>(h - 1 - y) : y) * stride];
            uint8_t* dst = &job.picture[static_cast<size_t>(y) * stride];
            for (int x = 0; x < w; ++x) {
                uint32_t px;
                std::memcpy(&px, src + 4 * x, 4);
                px |= kOpaque;
                std::memcpy(dst + 4 * x, &px, 4);
            }
        }
        job.rows = {};
        if (!_encoder.Encode(job.picture.data(), w, h, false, false, _png)) {
            job.error = "cannot encode a " + std::to_string(w) + " x " + std::to_string(h) + " picture";
            return;
        }
        _temp.assign(job.path).append(".part");
        const int fd = ::open(_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            job.error = "cannot write " + _temp + ": " + std::strerror(errno);
            return;
        }
        const bool wrote = WriteAll(fd, _png.data(), _png.size());
        const int writeError = errno;
        const bool closed = ::close(fd) == 0;
        if (!wrote || !closed) {
            job.error = "cannot write " + _temp + ": " + std::strerror(wrote ? errno : writeError);
            ::unlink(_temp.c_str());
            return;
        }
        if (::rename(_temp.c_str(), job.path.c_str()) != 0) {
            job.error = "cannot replace " + job.path + ": " + std::strerror(errno);
            ::unlink(_temp.c_str());
            return;
        }
        job.written = true;
    }

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::vector<std::shared_ptr<PngWriter::Job>> _jobs, _batch;
    std::thread _thread;
    bool _busy = false;
    bool _stop = false;
    PngEncoder _encoder;
    std::vector<uint8_t> _png;
    std::string _temp;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

std::shared_ptr<PngWriter::Job> PngWriter::Write(int width, int height, std::vector<uint8_t> rows,
                                                 bool bottomUp, std::string path) {
    auto job = std::make_shared<Job>();
    job->width = width;
    job->height = height;
    job->rows = std::move(rows);
    job->bottomUp = bottomUp;
    job->path = std::move(path);
    TheWorker().Post(job);
    return job;
}

void PngWriter::WaitIdle() {
    TheWorker().WaitIdle();
}

}  // namespace engine
