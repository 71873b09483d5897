#include "engine/render/Renderer.h"

#include <vector>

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
    std::erase(Live(), this);
}

Renderer* Renderer::Active() {
    return Live().empty() ? nullptr : Live().back();
}

void Renderer::SceneUnloading(Scene&) {
    RenderSettings::Reset();
}

}  // namespace engine
