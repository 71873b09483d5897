#pragma once
// The GL side of camera read-backs: right after a camera is drawn, the wanted part of its picture is
// copied into a pixel buffer object with a fence behind it, so the frame goes on without waiting; a later
// frame maps the buffer once the fence has passed and hands the pixels to the request.

#include <GL/glew.h>

#include <memory>
#include <vector>

namespace engine {

class Camera;
class GlState;
struct CameraReadback;

class GlReadback {
public:
    explicit GlReadback(GlState& state) : _state(state) {}
    GlReadback(const GlReadback&) = delete;
    GlReadback& operator=(const GlReadback&) = delete;

    // Deletes the buffers and fences; requests still under way fail.
    void Shutdown();

    void Queue(std::shared_ptr<CameraReadback> request);
    // Finishes the copies whose fences have passed, without waiting; fails the queued requests whose
    // camera is gone or switched off. Call once a frame before drawing.
    void Poll();
    // Some request waits for a camera's draw this frame.
    bool AnyQueued() const { return _queued > 0; }
    bool Wants(const Camera& camera) const;
    // Starts the copies for the camera just drawn into fbo (0: the window's back buffer) of w x h pixels.
    void Read(const Camera& camera, GLuint fbo, int w, int h);

private:
    struct Slot {
        std::shared_ptr<CameraReadback> request;
        GLuint buffer = 0;
        GLsizeiptr capacity = 0;
        GLsync fence = nullptr;
    };

    void Finish(Slot& slot, bool ok);

    GlState& _state;
    std::vector<std::shared_ptr<CameraReadback>> _waiting;
    std::vector<Slot> _slots;
    int _queued = 0;
};

}  // namespace engine
