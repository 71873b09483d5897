/*
 * Packs small pictures into one texture in horizontal shelves and tells callers where each one
 * lies. Placing a picture looks up its slot by key, finds shelf room and uploads when there is
 * none, and uploads again in place when only the version changed. Room is never freed singly:
 * slots given up keep theirs until everything is cleared. Init has to come before the first
 * placement.
 */
#include "engine/render/GlUiAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Texture.h"

namespace engine {

void GlUiAtlas::Init() {
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 is given, and GL's default minifying filter would otherwise find the mipmap
    // chain incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // These capacities are the limits: placing fails once either vector is full, so neither grows
    // past its reservation.
    _slots.reserve(512);
    _shelves.reserve(128);
    _staging.resize(static_cast<size_t>(kMaxPicture + 2) * (kMaxPicture + 2) * 4);
}

void GlUiAtlas::Shutdown() {
    glDeleteTextures(1, &_texture);
    _texture = 0;
    Clear();
}

// Places handed out before this no longer hold, even within the same frame, so the caller has to
// place its pictures again.
void GlUiAtlas::Clear() {
    _slots.clear();
    _shelves.clear();
    _top = 0;
}

bool GlUiAtlas::Fits(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxPicture && height <= kMaxPicture;
}

bool GlUiAtlas::Place(const std::shared_ptr<engine::Texture>& picture, Vec2& origin, Vec2& scale) {
    const std::weak_ptr<void> owner = picture;
    return Place(picture.get(), &owner, picture->Version(), picture->Width(), picture->Height(),
                 picture->Pixels().data(), origin, scale);
}

bool GlUiAtlas::Place(const void* key, uint64_t version, int width, int height, const uint8_t* rgba,
                      Vec2& origin, Vec2& scale) {
    return Place(key, nullptr, version, width, height, rgba, origin, scale);
}

bool GlUiAtlas::Place(const void* key, const std::weak_ptr<void>* owner, uint64_t version, int w, int h,
                      const uint8_t* rgba, Vec2& origin, Vec2& scale) {
    if (!Fits(w, h)) return false;
    Slot* slot = nullptr;
    for (Slot& s : _slots)
        if (s.key == key) {
            slot = &s;
            break;
        }
    // A slot whose texture is gone, or was replaced by another at the same address, or that changed size,
    // is given up; its room comes back with the next Clear.
    if (slot && ((owner && slot->owner.lock() != owner->lock()) || slot->width != w || slot->height != h)) {
        slot->key = nullptr;
        slot = nullptr;
    }
    if (!slot) {
        int x = 0, y = 0;
        // The slot limit is tested first, so a refusal there uses up no shelf room. The 2 extra
        // texels are the border, and the slot's position skips it by 1.
        if (_slots.size() == _slots.capacity() || !Allocate(w + 2, h + 2, x, y)) return false;
        _slots.push_back({key, owner ? *owner : std::weak_ptr<void>(), version, _frame, x + 1, y + 1, w, h});
        slot = &_slots.back();
        Upload(rgba, w, h, slot->x, slot->y);
    } else if (slot->version != version) {
        slot->version = version;
        Upload(rgba, w, h, slot->x, slot->y);
    }
    slot->frame = _frame;
    // A picture 100 texels wide at x = 1 gets origin.x 1/1024 and scale.x 100/1024.
    origin = Vec2(static_cast<float>(slot->x), static_cast<float>(slot->y)) / static_cast<float>(kSize);
    scale = Vec2(static_cast<float>(w), static_cast<float>(h)) / static_cast<float>(kSize);
    return true;
}

bool GlUiAtlas::HoldsOthers() const {
    for (const Slot& s : _slots)
        if (!s.key || s.frame != _frame) return true;
    return false;
}

// For a height of 40 a shelf of 40 to 52 texels will do (40 + 10 + 2); otherwise a new shelf opens
// at _top, exactly as tall as asked.
bool GlUiAtlas::Allocate(int width, int height, int& x, int& y) {
    // The first shelf tall enough that wastes little of its height and has room left along it.
    for (Shelf& s : _shelves)
        if (s.height >= height && s.height <= height + height / 4 + 2 && s.used + width <= kSize) {
            x = s.used;
            y = s.y;
            s.used += width;
            return true;
        }
    if (_top + height > kSize || _shelves.size() == _shelves.capacity()) return false;
    _shelves.push_back({_top, height, width});
    x = 0;
    y = _top;
    _top += height;
    return true;
}

void GlUiAtlas::Upload(const uint8_t* rgba, int w, int h, int x, int y) {
    const int sw = w + 2;
    for (int row = 0; row < h + 2; ++row) {
        // Clamping makes row 0 repeat the picture's first line and row h + 1 its last; the first
        // and last texel of each line are doubled likewise, which fills the corners too.
        const uint8_t* line = rgba + static_cast<size_t>(std::clamp(row - 1, 0, h - 1)) * w * 4;
        uint8_t* out = &_staging[static_cast<size_t>(row) * sw * 4];
        std::memcpy(out, line, 4);
        std::memcpy(out + 4, line, static_cast<size_t>(w) * 4);
        std::memcpy(out + static_cast<size_t>(w + 1) * 4, line + static_cast<size_t>(w - 1) * 4, 4);
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    // x and y name the picture's own first texel, so the bordered copy starts one texel before it
    // both ways.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x - 1, y - 1, sw, h + 2, GL_RGBA, GL_UNSIGNED_BYTE, _staging.data());
}

}  // namespace engine
