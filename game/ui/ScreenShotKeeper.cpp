#include "game/ui/ScreenShotKeeper.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraReadback.h"
#include "engine/render/Texture.h"

namespace brisvane {
namespace {
bool gSnapshotsOff = false;
}  // namespace

void ScreenShotKeeper::SetSnapshotsOff(bool off) {
    gSnapshotsOff = off;
}

void ScreenShotKeeper::Take(engine::Camera& camera) {
    if (gSnapshotsOff) return;
    _reading = engine::RequestReadback(camera, true);
    SetEnabled(true);
    Update();  // a request refused at once (no renderer) settles now
}

void ScreenShotKeeper::Update() {
    if (_reading && _reading->Done()) {
        std::shared_ptr<engine::CameraReadback> done = std::move(_reading);
        _reading.reset();
        if (done->state == engine::CameraReadback::State::Ready)
            _writing = engine::PngWriter::Write(done->rect.width, done->rect.height, std::move(done->pixels),
                                                true, _path);
        else
            engine::Log::Warning("Snapshot: the camera's picture could not be read back; the last one stays");
    }
    // A superseded write still runs; only the newest is waited for here.
    if (_writing && _writing->Done()) {
        std::shared_ptr<engine::PngWriter::Job> job = std::move(_writing);
        _writing.reset();
        if (!job->picture.empty()) {
            // While nothing else shows the last picture, the new one takes its place, as a highlight snap
            // arrives at any moment of play.
            if (_picture && _picture.use_count() == 1)
                _picture->SetPixels(job->width, job->height, std::move(job->picture));
            else
                _picture =
                    std::make_shared<engine::Texture>(job->width, job->height, std::move(job->picture));
        }
        _written = job->written;
        if (!job->written) engine::Log::Error("Snapshot: " + job->error);
    }
    if (!Pending()) Settle();
}

void ScreenShotKeeper::WhenDone(std::function<void()> fn) {
    if (!Pending()) {
        fn();
        return;
    }
    _whenDone.push_back(std::move(fn));
}

void ScreenShotKeeper::Settle() {
    SetEnabled(false);
    std::vector<std::function<void()>> calls;
    calls.swap(_whenDone);
    for (auto& fn : calls) fn();
}

}  // namespace brisvane
