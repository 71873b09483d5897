#include "engine/render/NullRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/CameraReadback.h"
#include "engine/render/Snapshot.h"
#include "engine/render/Texture.h"

namespace engine {

NullRenderer::NullRenderer(int width, int height) {
    Screen::SetSize(width, height);
}

void NullRenderer::RenderCamera(Camera& camera) {
    RenderTarget* target = camera.TargetTexture().get();
    if (!target || camera.ClearMode() != CameraClear::SolidColor) return;
    Vec4 c = glm::clamp(camera.ClearColor(), Vec4(0), Vec4(1)) * 255.0f + 0.5f;
    const uint8_t px[4] = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                           255};
    std::vector<uint8_t>& cpu = target->CpuPixels();
    cpu.resize(static_cast<size_t>(target->Width()) * target->Height() * 4);
    for (size_t i = 0; i < cpu.size(); i += 4) std::copy(px, px + 4, &cpu[i]);
}

std::shared_ptr<Texture> NullRenderer::ReadTarget(const RenderTarget& target, const PixelRect& rect) {
    // Targets of the null renderer never carry backend data; RenderTarget reads its CPU picture.
    return target.ReadPixels(rect);
}

void NullRenderer::QueueReadback(std::shared_ptr<CameraReadback> request) {
    if (request) _readbacks.push_back(std::move(request));
}

void NullRenderer::Render() {
    for (const std::shared_ptr<CameraReadback>& r : _readbacks) {
        const Camera* camera = r->camera.Get();
        if (!camera || !camera->IsActiveAndEnabled()) {
            r->state = CameraReadback::State::Failed;
            continue;
        }
        const int w = camera->PixelWidth(), h = camera->PixelHeight();
        r->rect = r->centredSquare ? CenteredSquare(w, h) : PixelRect{0, 0, w, h};
        const bool solid = camera->ClearMode() == CameraClear::SolidColor;
        const Vec4 c =
            solid ? glm::clamp(camera->ClearColor(), Vec4(0), Vec4(1)) * 255.0f + 0.5f : Vec4(0, 0, 0, 255);
        r->pixels.resize(static_cast<size_t>(r->rect.width) * r->rect.height * 4);
        for (size_t i = 0; i < r->pixels.size(); i += 4) {
            r->pixels[i] = static_cast<uint8_t>(c.r);
            r->pixels[i + 1] = static_cast<uint8_t>(c.g);
            r->pixels[i + 2] = static_cast<uint8_t>(c.b);
            r->pixels[i + 3] = 255;
        }
        r->state = CameraReadback::State::Ready;
    }
    _readbacks.clear();
}

}  // namespace engine
