/*
 * Tracks live renderers in a list kept by their constructor and destructor, and hands readback
 * requests to the newest.
 */
#include "engine/render/Renderer.h"

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CameraReadback.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {
// Live renderers, newest last.
std::vector<Renderer*>& Live() {
    static std::vector<Renderer*> live;
    return live;
}
}  // namespace

Renderer::Renderer() {
    Live().push_back(this);
}

Renderer::~Renderer() {
    // Removed by value, so renderers may go in any order; when the newest goes, the one before it
    // is active again.
    std::erase(Live(), this);
}

Renderer* Renderer::Active() {
    return Live().empty() ? nullptr : Live().back();
}

void Renderer::SceneUnloading(Scene&) {
    RenderSettings::Reset();
}

std::shared_ptr<CameraReadback> RequestReadback(Camera& camera, bool centredSquare) {
    auto request = std::make_shared<CameraReadback>();
    request->camera = &camera;
    request->centredSquare = centredSquare;
    // Without a renderer the request fails at once, so a caller watching its state is not left
    // waiting.
    if (Renderer* renderer = Renderer::Active())
        renderer->QueueReadback(request);
    else
        request->state = CameraReadback::State::Failed;
    return request;
}

}  // namespace engine
