#pragma once
// The renderer of headless runs: draws nothing, but gives the screen a size so that every camera
// projection works, and fills render targets with the camera's clear colour so snapshots and
// read-backs have pixels.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(int width = Screen::kDefaultWidth, int height = Screen::kDefaultHeight);

    void RenderCamera(Camera& camera) override;
    std::shared_ptr<Texture> ReadTarget(const RenderTarget& target, const PixelRect& rect) override;
    std::shared_ptr<Texture> CaptureScreen() override { return nullptr; }
    bool DrawsPixels() const override { return false; }
    // Read-backs are done at the next frame's render, with the camera's clear colour for a picture.
    void QueueReadback(std::shared_ptr<CameraReadback> request) override;
    void Render() override;

private:
    std::vector<std::shared_ptr<CameraReadback>> _readbacks;
};

}  // namespace engine
