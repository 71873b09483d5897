#pragma once
// A picture of a camera's view asked for now and copied out of the next frame that draws the camera,
// without waiting for the drawing to finish: the GL renderer reads it into a pixel buffer and maps that
// a frame or more later, once the drawing is done.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Camera;

struct CameraReadback {
    enum class State : uint8_t {
        Queued,   // waiting for the camera's next draw
        Reading,  // copied on the GPU's side, not yet back
        Ready,    // pixels hold the picture
        Failed,   // the camera went away or the copy failed; pixels are empty
    };

    // The camera whose picture is wanted; the request fails when it is destroyed or switched off first.
    Ref<Camera> camera;
    // Only the centred square of the camera's picture (the full-width square halfway up in portrait).
    bool centredSquare = true;

    State state = State::Queued;
    // The part of the camera's picture read (origin bottom-left), set when it is read.
    PixelRect rect;
    // RGBA rows bottom to top, rect.width x rect.height; alpha as drawn.
    std::vector<uint8_t> pixels;

    // Frames the request has waited for its camera's draw (the renderer gives up after a few).
    int framesQueued = 0;

    bool Done() const { return state == State::Ready || state == State::Failed; }
};

// Asks the active renderer for the camera's picture; without a renderer the request fails at once.
std::shared_ptr<CameraReadback> RequestReadback(Camera& camera, bool centredSquare = true);

}  // namespace engine
