#pragma once
// Small UI pictures (text, icons) packed into one texture, so that the UI draws in a few calls rather
// than one a picture. Each picture keeps a border of one texel copied from its edge, so that filtering
// at its edge reads what clamping its own texture would.

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

class GlUiAtlas {
public:
    static constexpr int kSize = 1024;       // texels a side
    static constexpr int kMaxPicture = 256;  // texels a side for a picture to go in

    GlUiAtlas() = default;
    GlUiAtlas(const GlUiAtlas&) = delete;
    GlUiAtlas& operator=(const GlUiAtlas&) = delete;

    // Needs the context current.
    void Init();
    void Shutdown();
    GLuint Texture() const { return _texture; }

    // Starts a frame: the pictures placed from now on are this frame's.
    void BeginFrame() { ++_frame; }
    // Where the picture lies: its (0, 0) and (1, 1) corners in atlas uv are origin and origin + scale.
    // Uploads it when new or changed. False when it does not go in: too large, or no room left.
    bool Place(const std::shared_ptr<engine::Texture>& picture, Vec2& origin, Vec2& scale);
    // The same for texels the caller keeps (rows top first), known by a key that stays theirs while they
    // keep it, and a version that changes with them.
    bool Place(const void* key, uint64_t version, int width, int height, const uint8_t* rgba, Vec2& origin,
               Vec2& scale);
    // A picture of that size is small enough to go in (an empty one never does).
    static bool Fits(int width, int height);
    // Some of the room holds pictures that this frame has not placed (gone, changed or unused).
    bool HoldsOthers() const;
    // Forgets every picture; they are uploaded again as they are placed.
    void Clear();

private:
    struct Slot {
        const void* key;            // nullptr once given up
        std::weak_ptr<void> owner;  // of a texture
        uint64_t version;
        uint64_t frame;           // the last that placed it
        int x, y, width, height;  // the picture's texels, border excluded
    };
    struct Shelf {
        int y, height, used;
    };

    bool Place(const void* key, const std::weak_ptr<void>* owner, uint64_t version, int width, int height,
               const uint8_t* rgba, Vec2& origin, Vec2& scale);
    // Room for a picture with its border; false when there is none.
    bool Allocate(int width, int height, int& x, int& y);
    void Upload(const uint8_t* rgba, int width, int height, int x, int y);

    GLuint _texture = 0;
    std::vector<Slot> _slots;
    std::vector<Shelf> _shelves;
    int _top = 0;  // first row no shelf uses
    uint64_t _frame = 0;
    std::vector<uint8_t> _staging;  // a picture with its border
};

}  // namespace engine
