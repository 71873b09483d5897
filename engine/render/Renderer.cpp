#include "engine/render/Renderer.h"

#include "engine/render/RenderSettings.h"

namespace engine {
namespace {
Renderer* gActive = nullptr;
}

Renderer::Renderer() { gActive = this; }

Renderer::~Renderer() {
    if (gActive == this) gActive = nullptr;
}

Renderer* Renderer::Active() { return gActive; }

void Renderer::SceneUnloading(Scene&) { RenderSettings::Reset(); }

}  // namespace engine
