/*
 * Brings a camera's picture back to CPU memory over several frames, so that the CPU need not stall
 * for the GPU. Read moves a request from _waiting into a slot and copies the picture into the
 * slot's texture. A later Poll starts the transfer into the slot's pixel buffer and sets a fence,
 * and the Poll that finds the fence signalled has Finish copy the bytes out. A slot without a
 * request is free; with one, copied means that the transfer has yet to start, and otherwise its
 * fence is being watched.
 */
#include "engine/render/GlReadback.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraReadback.h"
#include "engine/render/GlState.h"
#include "engine/render/Snapshot.h"

namespace engine {
namespace {
constexpr int kMaxFramesQueued = 3;
}

void GlReadback::Shutdown() {
    for (Slot& s : _slots) {
        // Requests in progress end as failed, so whoever holds them is not left watching a state
        // that no longer changes.
        if (s.request) Finish(s, false);
        if (s.buffer) glDeleteBuffers(1, &s.buffer);
        if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
        if (s.texture) glDeleteTextures(1, &s.texture);
    }
    _slots.clear();
    for (const std::shared_ptr<CameraReadback>& r : _waiting) r->state = CameraReadback::State::Failed;
    _waiting.clear();
    _queued = 0;
}

void GlReadback::Queue(std::shared_ptr<CameraReadback> request) {
    if (!request) return;
    request->state = CameraReadback::State::Queued;
    _waiting.push_back(std::move(request));
    _queued = static_cast<int>(_waiting.size());
}

bool GlReadback::Wants(const Camera& camera) const {
    for (const std::shared_ptr<CameraReadback>& r : _waiting)
        if (r->camera.Get() == &camera) return true;
    return false;
}

void GlReadback::Poll() {
    for (Slot& s : _slots) {
        if (!s.request) continue;
        if (s.copied) {
            // Last frame's drawing, the copy included, is done by now: the read waits for nothing.
            s.copied = false;
            // The cast comes first so that the product is computed in the wider type: 1920 by 1080
            // gives 8294400 bytes. Rows of four-byte pixels need no padding under GL's default
            // pack alignment.
            const GLsizeiptr bytes = static_cast<GLsizeiptr>(s.width) * s.height * 4;
            glBindBuffer(GL_PIXEL_PACK_BUFFER, s.buffer);
            if (s.capacity != bytes) {
                // Stream-read: the driver may keep it where the CPU reads it quickly.
                glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
                s.capacity = bytes;
            }
            _state.BindFramebuffer(s.fbo);
            // With a pack buffer bound, the null is an offset into it, and the call can return
            // before the pixels arrive.
            glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // Left bound, the buffer would catch any other glReadPixels.
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            s.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            continue;
        }
        // A timeout of 0 only asks. An unsignalled fence matches neither branch below, and the
        // slot is asked again at the next Poll.
        const GLenum status = glClientWaitSync(s.fence, 0, 0);
        if (status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED)
            Finish(s, true);
        else if (status == GL_WAIT_FAILED)
            Finish(s, false);
    }
    // A camera that is gone, switched off, or not drawn for a few frames (one that draws nowhere the
    // read-back looks) fails its requests rather than keeping the frame's culling off.
    std::erase_if(_waiting, [](const std::shared_ptr<CameraReadback>& r) {
        const Camera* c = r->camera.Get();
        // The count rises only for a live, enabled camera: counted from 0, three Polls keep the
        // request and the fourth gives it up.
        if (c && c->IsActiveAndEnabled() && ++r->framesQueued <= kMaxFramesQueued) return false;
        if (c && c->IsActiveAndEnabled())
            Log::Warning("Camera read-back: the camera was not drawn, given up");
        r->state = CameraReadback::State::Failed;
        return true;
    });
    _queued = static_cast<int>(_waiting.size());
}

void GlReadback::Read(const Camera& camera, GLuint fbo, int w, int h) {
    for (auto it = _waiting.begin(); it != _waiting.end();) {
        // Several requests for one camera are all served here, each with its own slot and copy.
        if ((*it)->camera.Get() != &camera) {
            ++it;
            continue;
        }
        std::shared_ptr<CameraReadback> request = std::move(*it);
        it = _waiting.erase(it);
        Slot* slot = nullptr;
        // Any slot without a request will do, and a new one is added only when all are busy.
        for (Slot& s : _slots)
            if (!s.request) slot = &s;
        if (!slot) slot = &_slots.emplace_back();
        request->rect = request->centredSquare ? CenteredSquare(w, h) : PixelRect{0, 0, w, h};
        const PixelRect& r = request->rect;
        if (!slot->buffer) glGenBuffers(1, &slot->buffer);
        if (!slot->fbo) {
            glGenFramebuffers(1, &slot->fbo);
            glGenTextures(1, &slot->texture);
        }
        _state.BindFramebuffer(slot->fbo);
        if (slot->width != r.width || slot->height != r.height) {
            glBindTexture(GL_TEXTURE_2D, slot->texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, r.width, r.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            // The texture has a single level; with GL's default maximum it would count as
            // incomplete for lack of mipmaps.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot->texture, 0);
            glBindTexture(GL_TEXTURE_2D, 0);
            slot->width = r.width;
            slot->height = r.height;
        }
        // The copy reads the camera's picture and draws into the slot's; the read binding goes back to what
        // the state knows.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        // The window's picture is in the back buffer until the swap, so Read has to come before
        // it.
        if (fbo == 0) glReadBuffer(GL_BACK);
        glBlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, r.width, r.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, slot->fbo);
        slot->copied = true;
        request->state = CameraReadback::State::Reading;
        slot->request = std::move(request);
    }
    _queued = static_cast<int>(_waiting.size());
}

// Needs s.request to be set. A failed mapping turns ok to false, so the request then ends like any
// other failure, with no pixels.
void GlReadback::Finish(Slot& s, bool ok) {
    CameraReadback& r = *s.request;
    if (ok) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, s.buffer);
        const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, s.capacity, GL_MAP_READ_BIT);
        if (mapped) {
            r.pixels.resize(static_cast<size_t>(s.capacity));
            std::memcpy(r.pixels.data(), mapped, r.pixels.size());
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        } else {
            Log::Warning("Camera read-back: the pixel buffer could not be mapped");
            ok = false;
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    if (!ok) r.pixels.clear();
    r.state = ok ? CameraReadback::State::Ready : CameraReadback::State::Failed;
    // There is no fence when Shutdown ends a request whose transfer had not started.
    if (s.fence) glDeleteSync(s.fence);
    s.fence = nullptr;
    s.copied = false;
    // Letting go of the request is what frees the slot; its buffer, texture and framebuffer stay
    // for the next one.
    s.request.reset();
}

}  // namespace engine
