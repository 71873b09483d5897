#pragma once
// The UI pass: the frame's UI quads (from the UI draw list) over the scene. Each quad is cut into pieces
// drawn with the program variant they need: a rounded quad's corners and soft edges apart from its plain
// rest, and whatever a later opaque piece covers cut away. Small pictures go into one atlas texture (a
// picture drawn over another on the same rectangle, as one), and the pieces are batched by program and
// texture wherever that keeps each over what it overlaps, so the UI draws in a few calls.
// Over a lone screen camera the pieces go after the scene, without depth; the largest opaque piece (the
// backdrop) then stands in for the camera's clear under it. With more cameras, the opaque pieces mark
// their depth in each camera's pass and are drawn front to back at the end, the blended ones back to
// front tested against them.

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GlUiAtlas.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class GlResources;
class GlState;
class Texture;

class GlUiPass {
public:
    GlUiPass(GlState& state, GlResources& resources) : _state(state), _resources(resources) {}
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    // Needs the context current.
    void Init();
    void Shutdown();

    // Cuts this frame's quads into pieces and uploads them, before any camera draws. The quads are drawn
    // in segments, each over the one before it (cameras may draw between them): a new segment starts at
    // each of the given quad indices, which ascend.
    void Prepare(const size_t* segmentStarts = nullptr, size_t segmentCount = 0);
    // Segments of the frame's pieces (one more than the starts given to Prepare).
    size_t SegmentCount() const { return _segmentPatch.size() - 1; }
    // The upright rectangles (window pixels) that opaque pieces cover this frame.
    const std::vector<Vec4>& Cover() const { return _cover; }
    // The window pixels that the largest opaque piece is sure to cover, when it covers a quarter of the
    // screen or more; nullptr otherwise.
    const PixelRect* Backdrop() const { return _backdrop.width > 0 ? &_backdrop : nullptr; }
    // What a clear of the screen's depth does, but around the backdrop and within the rectangle only: the
    // pixels under the backdrop keep whatever they hold until DrawInOrder covers them.
    void ClearDepthAroundBackdrop(const PixelRect& within);
    // Marks the opaque pieces nearest in the depth buffer without drawing colour.
    void DepthPrepass();
    // Draws the pieces (of one segment, or all when segment is -1) onto the screen over the scene, without
    // depth, each over whatever it overlaps and comes before it. The last segment ends the frame's UI.
    void DrawInOrder(int segment = -1);
    // Draws the pieces (of one segment, or all) onto the screen after a clear of its depth: the opaque ones
    // front to back, then the blended ones back to front tested against them. The last segment ends the
    // frame's UI.
    void Draw(int segment = -1);

private:
    static constexpr int kVariants = 8;  // of the program feature bits

    // A quad's vertex as the vertex array reads it.
    struct Vertex {
        Vec3 pos;  // window pixels, and depth (later quads nearer)
        Vec2 uv;
        Vec4 color;
        Vec2 local;
        Vec2 size;
        Vec2 shape;  // corner radius, softness
        Vec4 fill;   // method, amount, origin, clockwise
    };
    // A piece of a quad drawn with one program.
    struct Patch {
        int features;
        GLuint texture;  // when textured
    };
    // The patches [begin, end) of a segment, or of all of them.
    struct PatchRange {
        size_t begin, end;
        bool last;
    };
    // A piece before it becomes vertices: its part of the quad, and its window rectangle when unturned.
    struct Piece {
        uint32_t quad;
        int features;
        Vec2 lo, hi;  // 0..1 across the quad
        bool upright;
        Vec4 rect;  // window pixels, upright pieces only
        uint32_t batch;
        uint32_t segment;
    };
    // Where a quad's texture is drawn from: its own, or its place in the atlas.
    struct QuadTexture {
        GLuint id;
        Vec2 origin, scale;  // of the quad's uv in the texture's
        // Drawn as the picture of itself and the next quad together (in white), or not at all (the next
        // quad of such a pair).
        enum Role : uint8_t { kAlone, kStacked, kStackedAway } role;
    };
    // A picture drawn over another on the same rectangle (a text's fill over its outline), made into one
    // picture that goes into the atlas. Its texels live only in the atlas: they are made again in the
    // scratch buffer whenever the atlas does not hold them, so that the pass keeps no picture memory of
    // its own beyond that one buffer.
    struct Stack {
        const Texture* under;
        const Texture* over;
        std::weak_ptr<Texture> underOwner, overOwner;
        uint64_t underVersion, overVersion;
        Vec4 underColor, overColor;
        uint64_t version;  // of the picture, for the atlas
        uint64_t placed;   // the version the atlas holds (0: none)
        uint64_t frame;    // the last that drew it
        int width, height;
    };
    // Pieces drawn in one call, and the window box around them.
    struct Batch {
        int features;
        GLuint texture;
        Vec4 bounds;
        uint32_t segment;
    };

    // The program of a variant, built on first use (0 when it does not build).
    GLuint Program(int features);
    // Makes the program of the variant current with the screen size and the texture (when textured);
    // false when the program does not build.
    bool Use(int features, GLuint texture);
    // Finds each quad's texture: in the atlas when it goes there, its own otherwise.
    void PlaceTextures(const std::vector<UiQuad>& quads);
    // The one picture of the two quads; nullptr when there is no room to keep another. Its texels are made
    // in the scratch buffer when the atlas lacks this version of it.
    Stack* Combine(const UiQuad& under, const UiQuad& over);
    // The four window corners of a piece, counter-clockwise from its bottom-left.
    static void Corners(const UiQuad& quad, const Piece& piece, Vec2 corners[4]);
    // Draws the opaque pieces of the range front to back with depth writes.
    void DrawOpaque(size_t begin, size_t end);
    // The patches of a segment (-1: all); ends the frame's UI with the last one. Empty when not prepared.
    PatchRange Segment(int segment);

    GlState& _state;
    GlResources& _resources;
    GLuint _programs[kVariants] = {};
    GLint _screen[kVariants] = {};
    GLint _near = -1;  // of the plain variant, which also marks depth under opaque quads
    GLuint _vao = 0, _vbo = 0;
    size_t _capacity = 0;

    // Per-frame lists, kept to avoid allocations after warm-up.
    std::vector<Vertex> _vertices;
    std::vector<Patch> _patches;
    std::vector<Piece> _pieces;
    std::vector<Piece> _parts;  // of a piece cut around a cover
    std::vector<QuadTexture> _quadTextures;
    std::vector<Stack> _stacks;         // never reallocated: the atlas knows them by address
    std::vector<uint8_t> _stackTexels;  // the largest picture the atlas takes, made once
    uint64_t _frame = 0;
    std::vector<Batch> _batches;
    std::vector<uint32_t> _order;  // visible pieces in batch order
    GlUiAtlas _atlas;
    std::vector<Vec4> _cover;
    std::vector<GLsizei> _counts;  // glMultiDrawElements runs
    std::vector<const void*> _offsets;
    size_t _opaquePatches = 0;
    std::vector<size_t> _segmentPatch{0, 0};  // first patch of each segment, then the patch count
    PixelRect _backdrop;
    bool _prepared = false;
};

}  // namespace engine
