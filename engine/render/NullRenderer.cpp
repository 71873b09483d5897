#include "engine/render/NullRenderer.h"

#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/CameraReadback.h"
#include "engine/render/Snapshot.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Sets pixels to count copies of an opaque colour (0 to 255 a channel). One memcpy a pixel through a
// plain pointer: indexing the vector byte by byte keeps the compiler from turning it into wide stores,
// ten times slower on a highlight's square.
void FillOpaque(std::vector<uint8_t>& pixels, size_t count, const Vec4& c) {
    const uint8_t px[4] = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                           255};
    pixels.resize(count * 4);
    uint8_t* out = pixels.data();
    for (size_t i = 0; i < count; ++i) std::memcpy(out + 4 * i, px, 4);
}

}  // namespace

NullRenderer::NullRenderer(int width, int height) {
    Screen::SetSize(width, height);
}

void NullRenderer::RenderCamera(Camera& camera) {
    RenderTarget* target = camera.TargetTexture().get();
    if (!target || camera.ClearMode() != CameraClear::SolidColor) return;
    FillOpaque(target->CpuPixels(), static_cast<size_t>(target->Width()) * target->Height(),
               glm::clamp(camera.ClearColor(), Vec4(0), Vec4(1)) * 255.0f + 0.5f);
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
        FillOpaque(r->pixels, static_cast<size_t>(r->rect.width) * r->rect.height, c);
        r->state = CameraReadback::State::Ready;
    }
    _readbacks.clear();
}

}  // namespace engine
