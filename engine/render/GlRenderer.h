#pragma once
// The windowed renderer: an SDL2 window with an OpenGL 3.3 core context. Each frame it draws every
// enabled camera in depth order (meshes batched by material, blob shadows, fog, particles, trails,
// transparent meshes), the main camera's post effects, then the UI quads on top, and presents.

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

class GlRenderer : public Renderer {
public:
    struct Settings {
        int width = 540;  // window points
        int height = 960;
        std::string title = "Brisvane";
        bool vsync = true;
    };

    // Opens the window and the GL context; nullptr (and the reason in error) when there is no display
    // or no usable OpenGL 3.3.
    static std::unique_ptr<GlRenderer> Create(const Settings& settings, std::string& error);
    ~GlRenderer() override;

    // AppModule: draws and presents the frame.
    void Render() override;

    void RenderCamera(Camera& camera) override;
    std::shared_ptr<Texture> ReadTarget(const RenderTarget& target, const PixelRect& rect) override;
    std::shared_ptr<Texture> CaptureScreen() override;
    bool DrawsPixels() const override { return true; }
    void QueueReadback(std::shared_ptr<CameraReadback> request) override;

    SDL_Window* Window() const;
    // Draws the frame into the back buffer without presenting (benchmarks and captures).
    void DrawFrame();
    // Shows the back buffer.
    void Present();
    // Frames presented so far.
    uint64_t PresentedFrames() const;

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
