#pragma once
// The share screen's snapshots, taken off the frame: the camera's centred square is copied out of its next
// draw into a pixel buffer, picked up a frame or more later, then made into a texture and written as PNG
// on the worker thread. Lives on an object of its own that stays active while the share screen is hidden.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/PngWriter.h"

namespace engine {
class Camera;
class Texture;
struct CameraReadback;
}  // namespace engine

namespace brisvane {

class ScreenShotKeeper : public engine::Component {
public:
    // Snapshots are written to path, replacing it.
    explicit ScreenShotKeeper(std::string path) : _path(std::move(path)) {}

    // Starts a snapshot of the camera; one still under way is superseded (a file it is writing is written
    // first, so the file always ends as the newest picture).
    void Take(engine::Camera& camera);
    // Enabled only while a snapshot is under way: hands the read-back to the writer, then adopts the
    // picture.
    void Update() override;

    // A snapshot is under way (being read back or written).
    bool Pending() const { return _reading || _writing; }
    // The last finished snapshot, or nullptr.
    const std::shared_ptr<engine::Texture>& Picture() const { return _picture; }
    // The file of the snapshots, and whether the last finished one was written to it.
    const std::string& Path() const { return _path; }
    bool Written() const { return _written; }
    // Calls fn once no snapshot is under way (at once when none is).
    void WhenDone(std::function<void()> fn);
    // While off, Take does nothing: for a headless re-simulation, whose pictures nobody sees and whose
    // folder is thrown away (no flow of play waits for a picture, so the run plays the same).
    static void SetSnapshotsOff(bool off);

private:
    void Settle();

    std::string _path;
    std::shared_ptr<engine::CameraReadback> _reading;
    std::shared_ptr<engine::PngWriter::Job> _writing;
    std::shared_ptr<engine::Texture> _picture;
    bool _written = false;
    std::vector<std::function<void()>> _whenDone;
};

}  // namespace brisvane
