#include "engine/render/PngWriter.h"

#include <stb_image_write.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// One worker, started on first use and joined at exit after the jobs left.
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
            std::shared_ptr<PngWriter::Job> job = std::move(_jobs.front());
            _jobs.pop_front();
            _busy = true;
            lock.unlock();
            Encode(*job);
            job->_done.store(true, std::memory_order_release);
            lock.lock();
            _busy = false;
            if (_jobs.empty()) _idle.notify_all();
        }
    }

    static void Encode(PngWriter::Job& job) {
        const int w = job.width, h = job.height;
        const size_t stride = static_cast<size_t>(w) * 4;
        if (w <= 0 || h <= 0 || job.rows.size() != stride * static_cast<size_t>(h)) {
            job.error = "the picture's rows do not match its size";
            return;
        }
        job.picture.resize(job.rows.size());
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = &job.rows[(job.bottomUp ? static_cast<size_t>(h - 1 - y) : y) * stride];
            uint8_t* dst = &job.picture[static_cast<size_t>(y) * stride];
            uint8_t* out = &rgb[static_cast<size_t>(y) * w * 3];
            for (int x = 0; x < w; ++x, src += 4, dst += 4, out += 3) {
                dst[0] = out[0] = src[0];
                dst[1] = out[1] = src[1];
                dst[2] = out[2] = src[2];
                dst[3] = 255;
            }
        }
        job.rows = {};
        const std::string temp = job.path + ".part";
        std::FILE* file = std::fopen(temp.c_str(), "wb");
        if (!file) {
            job.error = "cannot write " + temp + ": " + std::strerror(errno);
            return;
        }
        struct Sink {
            std::FILE* file;
            bool ok = true;
        } sink{file};
        const int encoded = stbi_write_png_to_func(
            [](void* ctx, void* data, int size) {
                auto* s = static_cast<Sink*>(ctx);
                if (std::fwrite(data, 1, static_cast<size_t>(size), s->file) != static_cast<size_t>(size))
                    s->ok = false;
            },
            &sink, w, h, 3, rgb.data(), w * 3);
        const bool closed = std::fclose(file) == 0;
        std::error_code ec;
        if (!encoded || !sink.ok || !closed) {
            job.error = "cannot write " + temp + (encoded ? " (disk full?)" : " (encoding failed)");
            std::filesystem::remove(temp, ec);
            return;
        }
        std::filesystem::rename(temp, job.path, ec);
        if (ec) {
            job.error = "cannot replace " + job.path + ": " + ec.message();
            std::filesystem::remove(temp, ec);
            return;
        }
        job.written = true;
    }

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<std::shared_ptr<PngWriter::Job>> _jobs;
    std::thread _thread;
    bool _busy = false;
    bool _stop = false;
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
