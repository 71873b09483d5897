#pragma once
// The drawing module of the application: the GL renderer with a window, or the null renderer in
// headless runs. The newest live one is active; cameras and render targets talk to it.

#include <memory>

#include "engine/core/App.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Camera;
class Texture;
struct CameraReadback;

class Renderer : public AppModule {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The live renderer, or nullptr.
    static Renderer* Active();

    // Draws one camera into its target (or the screen) now.
    virtual void RenderCamera(Camera& camera) = 0;
    // Pixels of a target the renderer drew into (rect already clipped), opaque, rows top to bottom.
    virtual std::shared_ptr<Texture> ReadTarget(const RenderTarget& target, const PixelRect& rect) = 0;
    // Draws the current frame again without presenting it and returns the window's picture
    // (rows top to bottom); the null renderer returns nullptr.
    virtual std::shared_ptr<Texture> CaptureScreen() = 0;
    // True for the GL renderer.
    virtual bool DrawsPixels() const = 0;
    // Copies the request's picture out of the camera's next draw; the request is done a frame or more later.
    virtual void QueueReadback(std::shared_ptr<CameraReadback> request) = 0;

    // Scene lighting goes back to the defaults for the next scene.
    void SceneUnloading(Scene& scene) override;
};

}  // namespace engine
