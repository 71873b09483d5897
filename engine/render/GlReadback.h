#pragma once
// The GL side of camera read-backs: right after a camera is drawn, the wanted part of its picture is copied
// into a texture of its own (a copy queued with the drawing, which waits for nothing); at the start of the
// next frame, when that frame's drawing is done, the copy goes into a pixel buffer object with a fence
// behind it; a later frame maps the buffer once the fence has passed and hands the pixels over. Reading
// the window in the middle of a frame would make the frame wait for its own drawing.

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
    // Starts the reads of last frame's copies, finishes those whose fences have passed (without waiting),
    // and fails the queued requests whose camera is gone or switched off. Call once a frame before drawing.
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
        // The copy of the picture, and its size.
        GLuint fbo = 0, texture = 0;
        int width = 0, height = 0;
        bool copied = false;  // waits for its read into the buffer
        GLsync fence = nullptr;
    };

    void Finish(Slot& slot, bool ok);

    GlState& _state;
    std::vector<std::shared_ptr<CameraReadback>> _waiting;
    std::vector<Slot> _slots;
    int _queued = 0;
};

}  // namespace engine
