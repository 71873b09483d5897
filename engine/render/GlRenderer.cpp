#include "engine/render/GlRenderer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/GlEffectPass.h"
#include "engine/render/GlMeshPass.h"
#include "engine/render/GlPostEffects.h"
#include "engine/render/GlReadback.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlState.h"
#include "engine/render/GlUiPass.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCover.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

constexpr int kSweepEveryFrames = 300;

// How a screen camera's pass makes room for the UI drawn over it: not at all, by marking the opaque UI's
// depth first, or by leaving the UI's backdrop out of its clear (the UI then goes over all of it).
enum class UiOcclusion { None, DepthOnly, Backdrop };

// A window's or target's pixels, rows top to bottom, opaque.
std::shared_ptr<Texture> ReadPixels(int x, int y, int w, int h) {
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4), rgba(rows.size());
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int row = 0; row < h; ++row) std::memcpy(&rgba[(h - 1 - row) * stride], &rows[row * stride], stride);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

}  // namespace

struct GlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlState state;
    GlResources resources{state};
    GlMeshPass meshes{state, resources};
    GlEffectPass effects{state, resources};
    GlUiPass ui{state, resources};
    GlPostEffects post{state, resources};
    GlReadback readback{state};
    bool initialised = false;

    // The camera whose pass leaves out what the UI hides this frame, and that cover.
    const Camera* cullCamera = nullptr;
    ScreenCover cover;

    uint64_t presented = 0;
    uint64_t framesSinceSweep = 0;

    // This frame's screen cameras that draw between the UI's canvases, in depth order, and the first quad
    // each draws under; kept to avoid allocations after warm-up.
    std::vector<Camera*> overlays;
    std::vector<size_t> splits;

    bool Init(std::string& error);
    void Shutdown();
    void UpdateScreenSize();
    // Collects the frame's renderers and effects; with a cull camera, those wholly behind opaque UI are
    // left out.
    void Prepare(const Camera* cull);
    // withPost false: the camera draws straight onto the screen whatever post effects it has.
    void DrawCamera(Camera& camera, UiOcclusion ui, bool withPost = true);
    // The window pixels the collected renderers and the built effects can reach (all of them without a
    // cover to see them through).
    PixelRect SceneReach(const ScreenCover& through, int w, int h) const;
};

// ---- set-up ----

std::unique_ptr<GlRenderer> GlRenderer::Create(const Settings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.width, settings.height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    if (!impl->Init(error)) {
        impl->Shutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {
    _impl->UpdateScreenSize();
}

GlRenderer::~GlRenderer() {
    // SDL's video stays up: unloading the GL driver would drop code it registered for the process's life.
    _impl->Shutdown();
}

SDL_Window* GlRenderer::Window() const {
    return _impl->window;
}
uint64_t GlRenderer::PresentedFrames() const {
    return _impl->presented;
}

bool GlRenderer::Impl::Init(std::string& error) {
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        error = std::string("cannot load OpenGL: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        return false;
    }
    glGetError();  // GLEW leaves an error behind on core contexts
    initialised = true;

    resources.Init();
    resources.EnsureQuadIndices(4096);
    if (!effects.Init(error) || !post.Init(error)) return false;
    meshes.Init();
    ui.Init();

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CW);  // the left-handed world mirrors winding on screen
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void GlRenderer::Impl::Shutdown() {
    if (!context) return;
    if (initialised) {
        readback.Shutdown();
        ui.Shutdown();
        meshes.Shutdown();
        post.Shutdown();
        effects.Shutdown();
        resources.Shutdown();
    }
    SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

// ---- the frame ----

void GlRenderer::Impl::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w > 0 && h > 0 && (w != Screen::Width() || h != Screen::Height())) Screen::SetSize(w, h);
}

void GlRenderer::Impl::Prepare(const Camera* cull) {
    effects.Prepare();
    const std::vector<Vec4>& rects = ui.Cover();
    cullCamera = cull && !rects.empty() ? cull : nullptr;
    cover = {};
    if (cullCamera)
        cover = {rects.data(), rects.size(), cullCamera->ProjectionMatrix() * cullCamera->ViewMatrix(),
                 Vec2(static_cast<float>(cullCamera->PixelWidth()),
                      static_cast<float>(cullCamera->PixelHeight()))};
    meshes.Prepare(cover);
}

PixelRect GlRenderer::Impl::SceneReach(const ScreenCover& through, int w, int h) const {
    const PixelRect all{0, 0, w, h};
    Vec4 reach;
    if (!through.count || !meshes.ScreenBounds(reach)) return all;
    Bounds fx;
    if (effects.BuiltBounds(fx)) {
        Vec4 r;
        if (!through.Project(fx, r)) return all;
        reach = Vec4(glm::min(Vec2(reach), Vec2(r)), glm::max(Vec2(reach.z, reach.w), Vec2(r.z, r.w)));
    }
    if (reach.x > reach.z || reach.y > reach.w) return {};
    // Whole pixels, one more on each side for the rasteriser's rounding.
    const int x0 = static_cast<int>(std::floor(reach.x)) - 1, y0 = static_cast<int>(std::floor(reach.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(reach.z)) + 1, y1 = static_cast<int>(std::ceil(reach.w)) + 1;
    return ClipRect({x0, y0, x1 - x0, y1 - y0}, w, h);
}

void GlRenderer::Impl::DrawCamera(Camera& camera, UiOcclusion occlusion, bool withPost) {
    RenderTarget* target = camera.TargetTexture().get();
    const int w = camera.PixelWidth(), h = camera.PixelHeight();
    const bool postEffects = withPost && GlPostEffects::Wants(camera);
    if (target)
        state.BindFramebuffer(resources.EnsureTarget(*target).fbo);
    else if (postEffects)
        post.Begin(w, h);
    else
        state.BindFramebuffer(0);
    glViewport(0, 0, w, h);
    const bool onScreen = !target && !postEffects;
    const ScreenCover& camCover = &camera == cullCamera ? cover : ScreenCover{};
    effects.Build(camera, camCover);
    if (camera.ClearMode() != CameraClear::Nothing) {
        // Depth writes must be on for the clear to reach the depth buffer.
        state.SetDepth(GlDepth::TestAndWrite);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (camera.ClearMode() == CameraClear::SolidColor || postEffects) {
            const Vec4& c = camera.ClearColor();
            glClearColor(c.r, c.g, c.b, 1.0f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (onScreen && occlusion == UiOcclusion::Backdrop && ui.Backdrop()) {
            // The depth under the backdrop is never looked at: whatever the scene draws there, the backdrop
            // covers. Around it, only where the scene can reach needs the far depth.
            if (bits & GL_COLOR_BUFFER_BIT) glClear(GL_COLOR_BUFFER_BIT);
            ui.ClearDepthAroundBackdrop(SceneReach(camCover, w, h));
        } else {
            glClear(bits);
        }
    }
    if (onScreen && occlusion == UiOcclusion::DepthOnly) ui.DepthPrepass();
    meshes.Draw(camera);
    effects.Draw(camera);
    if (postEffects) post.Composite(camera, w, h);
}

void GlRenderer::DrawFrame() {
    Impl& d = *_impl;
    d.UpdateScreenSize();
    d.readback.Poll();
    // Screen cameras drawing over some canvases cut the UI into segments: each draws after the quads of
    // the canvases it goes over, in depth order.
    d.overlays.clear();
    d.splits.clear();
    const UiDrawList& list = UiDrawList::Current();
    for (Camera* c : Camera::AllByDepth()) {
        if (!c->IsActiveAndEnabled() || c->TargetTexture() || !c->DrawsOverCanvases()) continue;
        d.overlays.push_back(c);
        const size_t start = list.FirstQuadAbove(c->OverCanvasOrder());
        d.splits.push_back(d.splits.empty() ? start : std::max(start, d.splits.back()));
    }
    d.ui.Prepare(d.splits.data(), d.splits.size());
    // With one camera on the screen under the UI and no post effects, the UI goes over its picture in list
    // order, and the UI's backdrop stands in for the clear under it; with more, each marks the UI's depth
    // after its own clear, and the UI is depth-tested against that at the end.
    int screenCameras = 0, cameras = 0;
    Camera* only = nullptr;
    for (Camera* c : Camera::AllByDepth()) {
        if (!c->IsActiveAndEnabled()) continue;
        ++cameras;
        if (c->TargetTexture() || c->DrawsOverCanvases()) continue;
        ++screenCameras;
        only = c;
    }
    const bool uiOver =
        screenCameras == 1 && only->ClearMode() != CameraClear::Nothing && !GlPostEffects::Wants(*only);
    // What the UI hides is left out only when no other camera (into a target) needs it this frame.
    // A camera whose picture is read back is drawn whole, nothing left out for the UI over it.
    const bool reading = d.readback.AnyQueued();
    d.Prepare(uiOver && cameras == 1 && !reading ? only : nullptr);
    for (Camera* c : Camera::AllByDepth()) {
        if (!c->IsActiveAndEnabled() || (!c->TargetTexture() && c->DrawsOverCanvases())) continue;
        if (reading && d.readback.Wants(*c)) {
            d.DrawCamera(*c, UiOcclusion::None);
            RenderTarget* target = c->TargetTexture().get();
            d.readback.Read(*c, target ? d.resources.EnsureTarget(*target).fbo : 0, c->PixelWidth(),
                            c->PixelHeight());
            continue;
        }
        d.DrawCamera(*c, uiOver ? UiOcclusion::Backdrop : UiOcclusion::DepthOnly);
    }
    d.state.BindFramebuffer(0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    if (!screenCameras) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    auto drawUi = [&](int segment) {
        if (uiOver)
            d.ui.DrawInOrder(segment);
        else
            d.ui.Draw(segment);
    };
    if (d.overlays.empty()) {
        drawUi(-1);
    } else {
        for (size_t i = 0; i < d.overlays.size(); ++i) {
            drawUi(static_cast<int>(i));
            d.DrawCamera(*d.overlays[i], UiOcclusion::None, false);
            d.state.BindFramebuffer(0);
            glViewport(0, 0, Screen::Width(), Screen::Height());
        }
        drawUi(static_cast<int>(d.overlays.size()));
    }
    glBindVertexArray(0);
    if (++d.framesSinceSweep >= kSweepEveryFrames) {
        d.framesSinceSweep = 0;
        d.resources.SweepTextures();
    }
}

void GlRenderer::Present() {
    SDL_GL_SwapWindow(_impl->window);
    ++_impl->presented;
}

void GlRenderer::Render() {
    DrawFrame();
    Present();
}

void GlRenderer::RenderCamera(Camera& camera) {
    _impl->UpdateScreenSize();
    _impl->Prepare(nullptr);
    _impl->DrawCamera(camera, UiOcclusion::None);
    glBindVertexArray(0);
}

// ---- reading pixels ----

std::shared_ptr<Texture> GlRenderer::ReadTarget(const RenderTarget& target, const PixelRect& r) {
    if (!target.BackendData() || r.width <= 0 || r.height <= 0)
        return std::make_shared<Texture>(r.width, r.height,
                                         std::vector<uint8_t>(static_cast<size_t>(r.width) * r.height * 4));
    _impl->state.BindFramebuffer(static_cast<const GlTarget*>(target.BackendData().get())->fbo);
    return ReadPixels(r.x, r.y, r.width, r.height);
}

void GlRenderer::QueueReadback(std::shared_ptr<CameraReadback> request) {
    _impl->readback.Queue(std::move(request));
}

std::shared_ptr<Texture> GlRenderer::CaptureScreen() {
    DrawFrame();
    glFinish();
    _impl->state.BindFramebuffer(0);
    glReadBuffer(GL_BACK);
    return ReadPixels(0, 0, Screen::Width(), Screen::Height());
}

}  // namespace engine
