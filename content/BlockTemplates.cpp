/*
 * Turns per-chapter tables of platform shapes into prefabs that build a complete block. Each table
 * is expanded once, on first use, into a list that lives as long as the program, and the
 * registered builders refer to its entries. A builder makes the block with its origin on the flat
 * top: a solid volume hanging below, a visual child whose origin is at the foot, and a coin, a
 * heart and two monsters that start hidden and are handed to the Block component. Shapes are
 * therefore measured from the top down, contents and ornaments from the top up.
 */
#include "content/BlockTemplates.h"

#include <cmath>

#include "content/Creatures.h"
#include "content/LevelLook.h"
#include "content/LevelParts.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "game/level/Block.h"

namespace brisvane::content {

using engine::MeshKind;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;

namespace {

// What a template row gives: everything but the chapter and the shares, which its table says once.
struct TemplateRow {
    // Becomes the last part of the prefab's path, so it must be unique within its chapter;
    // Hexagon03 is in all three tables and is told apart by the chapter folder.
    const char* name;
    BlockShape shape;
    // width is along X and depth along Z. height runs from the flat top down to the foot and is
    // not always the depth of the solid volume, which VolumeDepth picks by shape.
    float width, depth, height;
    BlockDecor decor;
};
struct ItemShares {
    // In each table basic, coin and heart add up to 1 (0.85 + 0.10 + 0.05 in the first) and
    // monster stands outside that sum, so raising one of the three means lowering another to keep
    // it.
    float basic, coin, heart, monster;
};
struct ChapterRows {
    int chapter;
    ItemShares shares;
    std::vector<TemplateRow> rows;
};

std::vector<BlockTemplate> Expand(const ChapterRows& table) {
    std::vector<BlockTemplate> out;
    out.reserve(table.rows.size());
    for (const TemplateRow& r : table.rows) {
        // Filled by position: swapping two of the floats here or in BlockTemplate still compiles
        // and quietly gives wrong blocks, so both orders must change together.
        out.push_back({r.name, table.chapter, r.shape, r.width, r.depth, r.height, r.decor,
                       table.shares.basic, table.shares.coin, table.shares.heart, table.shares.monster});
    }
    return out;
}

// clang-format off
// One chapter's templates: the chapter and its plain/coin/heart/monster shares once, then a row a shape.
// name, shape, width (X), depth (Z), height, ornament.
const ChapterRows kChapter1Rows = {0, {0.85f, 0.1f, 0.05f, 0.15f}, {
        {"Round00", BlockShape::Round, 2.00f, 2.00f, 1.8f, BlockDecor::Flowers},
        {"Square01", BlockShape::Square, 2.09f, 2.00f, 2.4f, BlockDecor::Bush},
        {"LilyPad02", BlockShape::LilyPad, 2.18f, 2.18f, 2.9f, BlockDecor::Flowers},
        {"Hexagon03", BlockShape::Hexagon, 2.32f, 2.01f, 2.0f, BlockDecor::Rocks},
        {"Stone04", BlockShape::Stone, 2.36f, 2.36f, 2.8f, BlockDecor::Reeds},
        {"Stepped05", BlockShape::Stepped, 2.45f, 2.15f, 1.6f, BlockDecor::Flowers},
        {"Round06", BlockShape::Round, 2.55f, 2.55f, 2.2f, BlockDecor::Bush},
        {"Square07", BlockShape::Square, 2.64f, 2.34f, 1.8f, BlockDecor::None},
        {"LilyPad08", BlockShape::LilyPad, 2.73f, 2.73f, 2.9f, BlockDecor::Flowers},
        {"Hexagon09", BlockShape::Hexagon, 2.82f, 2.44f, 1.4f, BlockDecor::Reeds},
        {"Stone10", BlockShape::Stone, 2.91f, 2.91f, 2.0f, BlockDecor::Flowers},
        {"Stepped11", BlockShape::Stepped, 3.00f, 2.70f, 2.8f, BlockDecor::Bush},
        {"Round12", BlockShape::Round, 3.09f, 3.09f, 1.6f, BlockDecor::None},
        {"Square13", BlockShape::Square, 3.18f, 2.88f, 2.2f, BlockDecor::Rocks},
        {"LilyPad14", BlockShape::LilyPad, 3.27f, 3.27f, 2.9f, BlockDecor::Flowers},
        {"Hexagon15", BlockShape::Hexagon, 3.36f, 2.91f, 2.4f, BlockDecor::Flowers},
        {"Stone16", BlockShape::Stone, 3.45f, 3.45f, 1.4f, BlockDecor::Bush},
        {"Stepped17", BlockShape::Stepped, 3.55f, 3.25f, 2.0f, BlockDecor::None},
        {"Round18", BlockShape::Round, 3.64f, 3.64f, 2.8f, BlockDecor::Rocks},
        {"Square19", BlockShape::Square, 3.73f, 3.43f, 1.6f, BlockDecor::Reeds},
        {"LilyPad20", BlockShape::LilyPad, 3.82f, 3.82f, 2.9f, BlockDecor::Flowers},
        {"Hexagon21", BlockShape::Hexagon, 3.91f, 3.39f, 1.8f, BlockDecor::Bush},
        {"Stone22", BlockShape::Stone, 4.00f, 4.00f, 2.4f, BlockDecor::None},
        {"Stepped23", BlockShape::Stepped, 4.09f, 3.79f, 1.4f, BlockDecor::Rocks},
        {"Round24", BlockShape::Round, 4.18f, 4.18f, 2.0f, BlockDecor::Reeds},
        {"Square25", BlockShape::Square, 4.27f, 3.97f, 2.8f, BlockDecor::Flowers},
        {"LilyPad26", BlockShape::LilyPad, 4.36f, 4.36f, 2.9f, BlockDecor::Flowers},
        {"Hexagon27", BlockShape::Hexagon, 4.45f, 3.85f, 2.2f, BlockDecor::None},
        {"Stone28", BlockShape::Stone, 4.55f, 4.55f, 1.8f, BlockDecor::Rocks},
        {"Stepped29", BlockShape::Stepped, 4.64f, 4.34f, 2.4f, BlockDecor::Reeds},
        {"Round30", BlockShape::Round, 4.73f, 4.73f, 1.4f, BlockDecor::Flowers},
        {"Square31", BlockShape::Square, 4.82f, 4.52f, 2.0f, BlockDecor::Bush},
        {"LilyPad32", BlockShape::LilyPad, 4.91f, 4.91f, 2.9f, BlockDecor::Flowers},
        {"Hexagon33", BlockShape::Hexagon, 5.00f, 4.33f, 1.6f, BlockDecor::Rocks},
}};
// The order of the rows is kept through Expand to ChapterBlockPaths, so inserting or moving one
// changes what an index into that list means. The number in a name repeats the row's place, but
// renaming a row also changes its prefab path.
const ChapterRows kChapter2Rows = {1, {0.87f, 0.1f, 0.03f, 0.25f}, {
        {"Mesa00", BlockShape::Mesa, 2.00f, 2.00f, 2.2f, BlockDecor::Cactus},
        {"Pillar01", BlockShape::Pillar, 2.00f, 2.16f, 3.0f, BlockDecor::Boulder},
        {"RoundMesa02", BlockShape::RoundMesa, 2.32f, 2.32f, 1.6f, BlockDecor::None},
        {"Hexagon03", BlockShape::Hexagon, 2.47f, 2.14f, 2.6f, BlockDecor::Rocks},
        {"Stepped04", BlockShape::Stepped, 2.63f, 2.63f, 1.9f, BlockDecor::Cactus},
        {"Stone05", BlockShape::Stone, 2.79f, 2.79f, 2.4f, BlockDecor::Cactus},
        {"Mesa06", BlockShape::Mesa, 2.95f, 2.95f, 2.0f, BlockDecor::Boulder},
        {"Pillar07", BlockShape::Pillar, 2.91f, 3.11f, 2.2f, BlockDecor::None},
        {"RoundMesa08", BlockShape::RoundMesa, 3.26f, 3.26f, 3.0f, BlockDecor::Rocks},
        {"Hexagon09", BlockShape::Hexagon, 3.42f, 2.96f, 1.6f, BlockDecor::Cactus},
        {"Stepped10", BlockShape::Stepped, 3.58f, 3.58f, 2.6f, BlockDecor::Cactus},
        {"Stone11", BlockShape::Stone, 3.74f, 3.74f, 1.9f, BlockDecor::Boulder},
        {"Mesa12", BlockShape::Mesa, 3.89f, 3.89f, 2.4f, BlockDecor::None},
        {"Pillar13", BlockShape::Pillar, 3.85f, 4.05f, 2.0f, BlockDecor::Rocks},
        {"RoundMesa14", BlockShape::RoundMesa, 4.21f, 4.21f, 2.2f, BlockDecor::Cactus},
        {"Hexagon15", BlockShape::Hexagon, 4.37f, 3.78f, 3.0f, BlockDecor::Cactus},
        {"Stepped16", BlockShape::Stepped, 4.53f, 4.53f, 1.6f, BlockDecor::Boulder},
        {"Stone17", BlockShape::Stone, 4.68f, 4.68f, 2.6f, BlockDecor::None},
        {"Mesa18", BlockShape::Mesa, 4.84f, 4.84f, 1.9f, BlockDecor::Rocks},
        {"Pillar19", BlockShape::Pillar, 4.80f, 5.00f, 2.4f, BlockDecor::Cactus},
}};
// The front of chapter 3's list is what it plays; the rest stands by for other difficulty rules.
const ChapterRows kChapter3Rows = {2, {0.89f, 0.1f, 0.01f, 0.35f}, {
        {"Stump00", BlockShape::Stump, 2.60f, 2.60f, 2.0f, BlockDecor::Mushrooms},
        {"Toadstool01", BlockShape::Toadstool, 2.74f, 2.74f, 2.6f, BlockDecor::Lantern},
        {"Square02", BlockShape::Square, 2.89f, 2.89f, 1.6f, BlockDecor::Fern},
        {"Hexagon03", BlockShape::Hexagon, 3.03f, 2.62f, 2.3f, BlockDecor::None},
        {"Stepped04", BlockShape::Stepped, 3.17f, 3.17f, 1.8f, BlockDecor::Bush},
        {"Round05", BlockShape::Round, 3.31f, 3.31f, 2.8f, BlockDecor::Mushrooms},
        {"Stump06", BlockShape::Stump, 3.46f, 3.46f, 2.2f, BlockDecor::Lantern},
        {"Toadstool07", BlockShape::Toadstool, 3.60f, 3.60f, 2.0f, BlockDecor::Fern},
        {"Square08", BlockShape::Square, 2.00f, 2.00f, 2.6f, BlockDecor::None},
        {"Hexagon09", BlockShape::Hexagon, 2.32f, 2.01f, 1.6f, BlockDecor::Bush},
        {"Stepped10", BlockShape::Stepped, 2.46f, 2.46f, 2.3f, BlockDecor::Mushrooms},
        {"Round11", BlockShape::Round, 2.69f, 2.69f, 1.8f, BlockDecor::Lantern},
        {"Stump12", BlockShape::Stump, 2.92f, 2.92f, 2.8f, BlockDecor::Fern},
        {"Toadstool13", BlockShape::Toadstool, 3.15f, 3.15f, 2.2f, BlockDecor::None},
        {"Square14", BlockShape::Square, 3.38f, 3.38f, 2.0f, BlockDecor::Bush},
        {"Hexagon15", BlockShape::Hexagon, 3.62f, 3.13f, 2.6f, BlockDecor::Mushrooms},
        {"Stepped16", BlockShape::Stepped, 3.85f, 3.85f, 1.6f, BlockDecor::Lantern},
        {"Round17", BlockShape::Round, 4.08f, 4.08f, 2.3f, BlockDecor::Fern},
        {"Stump18", BlockShape::Stump, 4.31f, 4.31f, 1.8f, BlockDecor::None},
        {"Toadstool19", BlockShape::Toadstool, 4.54f, 4.54f, 2.8f, BlockDecor::Bush},
        {"Square20", BlockShape::Square, 4.77f, 4.77f, 2.2f, BlockDecor::Mushrooms},
        {"Hexagon21", BlockShape::Hexagon, 5.00f, 4.33f, 2.0f, BlockDecor::Lantern},
}};
// clang-format on

constexpr float kSlab = 0.3f;  // thickness of the top slab

// Depth of the box volume below the flat top: solid shapes are solid to their foot, thin tops on
// stems only as deep as the top.
float VolumeDepth(const BlockTemplate& t) {
    // A shape without a case of its own is solid to its foot. The Pillar's 0.8 covers its 0.4 top
    // and 0.3 rim, and the Toadstool's 1.0 its cap, which ends 0.91 below the top, so most of the
    // stem lies outside the volume.
    switch (t.shape) {
        case BlockShape::LilyPad:
            return 0.4f;
        case BlockShape::Pillar:
            return 0.8f;
        case BlockShape::Toadstool:
            return 1.0f;
        default:
            return t.height;
    }
}

// Decides only how far out the ornament sits. The hexagon and any shape added later count as
// round, which puts the ornament nearer the centre.
bool IsRound(BlockShape shape) {
    switch (shape) {
        case BlockShape::Square:
        case BlockShape::Stepped:
        case BlockShape::Mesa:
        case BlockShape::Pillar:
            return false;
        default:
            return true;
    }
}

// Builds the parts of one platform under visual, whose origin is the foot of the block (height
// below the top), so that scaling it squashes the top down.
class PlatformBuilder {
public:
    // Keeps references to the scene and the template, so it must not outlive either; BuildBlock
    // uses it up within one statement.
    PlatformBuilder(Scene& scene, SceneObject* visual, const BlockTemplate& t)
        : _scene(scene),
          _visual(visual),
          _t(t),
          _p(Palette(t.chapter)),
          _w(t.width),
          _d(t.depth),
          _h(t.height) {}

    void Build() {
        // There is no default: a new shape without a case here gets its centre mark and ornament
        // but no platform under them.
        switch (_t.shape) {
            case BlockShape::Square:
                Square();
                break;
            case BlockShape::Round:
                Round();
                break;
            case BlockShape::LilyPad:
                LilyPad();
                break;
            case BlockShape::Hexagon:
                Hexagon();
                break;
            case BlockShape::Stone:
                Stone();
                break;
            case BlockShape::Stepped:
                Stepped();
                break;
            case BlockShape::Mesa:
                Mesa(false);
                break;
            case BlockShape::RoundMesa:
                Mesa(true);
                break;
            case BlockShape::Pillar:
                Pillar();
                break;
            case BlockShape::Stump:
                Stump();
                break;
            case BlockShape::Toadstool:
                Toadstool();
                break;
        }
        // Both are laid on y 0 whatever the shape, so each shape has to bring its upper surface to
        // 0.
        CentreMark();
        Decor();
    }

private:
    // A part whose y is measured from the flat top (0) downward.
    SceneObject* Part(const char* name, MeshKind mesh, Vec3 pos, Vec3 scale, const char* color,
                      Vec3 euler = Vec3(0)) {
        // Adding _h turns a distance below the top into a height above the visual's origin. With a
        // height of 2.4 the Square's top goes from -0.15 to 2.25, and as the visual hangs 2.4
        // below the block it ends up at -0.15 again.
        return AddPart(_scene, _visual, {name, mesh, pos + Vec3(0, _h, 0), scale, euler, color});
    }
    // What is left of the height under the slab: 2.1 for a height of 2.4. The floor of 0.2 keeps a
    // very low block from getting a flat or inverted body; the lowest rows, at 1.4, stay well
    // above it.
    float Body() const { return std::max(_h - kSlab, 0.2f); }

    void Square() {
        Part("Top", MeshKind::Box, {0, -kSlab / 2, 0}, {_w, kSlab, _d}, _p.top);
        Part("Body", MeshKind::Box, {0, -kSlab - Body() / 2, 0}, {_w * 0.94f, Body(), _d * 0.94f}, _p.side);
        Part("Underside", MeshKind::Box, {0, -_h - 0.25f, 0}, {_w * 0.6f, 0.5f, _d * 0.6f}, _p.sideDark);
    }
    void Round() {
        // The y scale is half the slab's thickness because the cylinder mesh is two units tall; a
        // full kSlab would rise 0.15 above the flat top.
        Part("Top", MeshKind::Cylinder, {0, -kSlab / 2, 0}, {_w, kSlab / 2, _d}, _p.top);
        Part("Body", MeshKind::Cylinder, {0, -kSlab - Body() / 2, 0}, {_w * 0.94f, Body() / 2, _d * 0.94f},
             _p.side);
        Part("Underside", MeshKind::Cone, {0, -_h - 0.6f, 0}, {_w * 0.8f, 1.2f, _d * 0.8f}, _p.sideDark,
             {180, 0, 0});
    }
    void LilyPad() {
        Part("Top", MeshKind::Cylinder, {0, -0.08f, 0}, {_w, 0.08f, _d}, _p.top);
        // The pad is 0.16 thick and the stem takes the rest: at height 2.9 it is 2.74 long, scaled
        // by 1.37 and centred at -1.53, so it ends at the foot, where the ripple lies.
        Part("Stem", MeshKind::Cylinder, {0, -0.16f - (_h - 0.16f) / 2, 0}, {0.35f, (_h - 0.16f) / 2, 0.35f},
             "#5EA84A");
        Part("Ripple", MeshKind::Cylinder, {0, -_h, 0}, {_w * 0.55f, 0.02f, _d * 0.55f}, "#9AD7F2");
    }
    void Hexagon() {
        // Three rectangles turned by 60 degrees make a regular hexagon with corners on the X axis.
        const float r = _w / 2;
        // A corner of the box is at (0.5r, 0.866r), a distance r from the centre, so the top is _w
        // wide and 0.866 of that deep whatever _d says. A row's depth must be its width times
        // 0.866 to match, as with 2.32 and 2.01.
        Part("Top", MeshKind::Box, {0, -kSlab / 2, 0}, {r, kSlab, std::sqrt(3.0f) * r}, _p.top);
        Part("Top60", MeshKind::Box, {0, -kSlab / 2, 0}, {r, kSlab, std::sqrt(3.0f) * r}, _p.top, {0, 60, 0});
        Part("Top120", MeshKind::Box, {0, -kSlab / 2, 0}, {r, kSlab, std::sqrt(3.0f) * r}, _p.top,
             {0, 120, 0});
        // Sized by _d, the shorter way across, so that the round body stays inside the flat sides.
        Part("Body", MeshKind::Cylinder, {0, -kSlab - Body() / 2, 0}, {_d * 0.92f, Body() / 2, _d * 0.92f},
             _p.side);
        Part("Underside", MeshKind::Cone, {0, -_h - 0.5f, 0}, {_d * 0.75f, 1.0f, _d * 0.75f}, _p.sideDark,
             {180, 0, 0});
    }
    void Stone() {
        // A flattened boulder under a grass cap, its top hidden under the cap.
        const float body = std::min(_h, 1.8f);
        Part("Top", MeshKind::Cylinder, {0, -0.15f, 0}, {_w * 0.92f, 0.15f, _d * 0.92f}, _p.top);
        // With body at its limit of 1.8 the boulder is 2.2 high and centred at -1.1, so its crown
        // just touches 0 and its bottom is at -2.2. Taller stones keep this size while their
        // volume still goes down the full height.
        Part("Body", MeshKind::Sphere, {0, -0.2f - body / 2, 0}, {_w, body + 0.4f, _d}, _p.stone);
        Part("Underside", MeshKind::Cone, {0, -0.2f - body - 0.3f, 0}, {_w * 0.5f, 0.8f, _d * 0.5f},
             _p.sideDark, {180, 0, 0});
    }
    void Stepped() {
        Part("Top", MeshKind::Box, {0, -kSlab / 2, 0}, {_w, kSlab, _d}, _p.top);
        Part("Tier1", MeshKind::Box, {0, -kSlab - Body() / 4, 0}, {_w * 0.86f, Body() / 2, _d * 0.86f},
             _p.side);
        Part("Tier2", MeshKind::Box, {0, -kSlab - Body() * 3 / 4, 0}, {_w * 0.64f, Body() / 2, _d * 0.64f},
             _p.sideDark);
    }
    void Mesa(bool round) {
        const MeshKind m = round ? MeshKind::Cylinder : MeshKind::Box;
        const float k = round ? 0.5f : 1.0f;  // cylinders are two units tall
        // The two shares must add up to 1 for the lower band to end at the foot; at height 2.2 the
        // bands are 0.855 and 1.045 high and meet at -1.155.
        const float upper = Body() * 0.45f, lower = Body() * 0.55f;
        Part("Top", m, {0, -kSlab / 2, 0}, {_w, kSlab * k, _d}, _p.top);
        Part("BandUpper", m, {0, -kSlab - upper / 2, 0}, {_w * 0.96f, upper * k, _d * 0.96f}, _p.side);
        Part("BandLower", m, {0, -kSlab - upper - lower / 2, 0}, {_w * 0.88f, lower * k, _d * 0.88f},
             _p.sideDark);
    }
    void Pillar() {
        const float column = std::min(_w, _d) * 0.4f;
        const float length = std::max(_h - 0.7f, 0.3f);
        Part("Top", MeshKind::Box, {0, -0.2f, 0}, {_w, 0.4f, _d}, _p.top);
        Part("Rim", MeshKind::Box, {0, -0.55f, 0}, {_w * 0.9f, 0.3f, _d * 0.9f}, _p.side);
        Part("Column", MeshKind::Cylinder, {0, -0.7f - length / 2, 0}, {column, length / 2, column},
             _p.sideDark);
        Part("Foot", MeshKind::Cone, {0, -_h - 0.3f, 0}, {column * 1.6f, 0.6f, column * 1.6f}, _p.stone,
             {180, 0, 0});
    }
    void Stump() {
        Part("Top", MeshKind::Cylinder, {0, -0.06f, 0}, {_w, 0.06f, _d}, _p.top);
        Part("Body", MeshKind::Cylinder, {0, -0.12f - (_h - 0.12f) / 2, 0},
             {_w * 0.9f, (_h - 0.12f) / 2, _d * 0.9f}, _p.side);
        Part("RootLeft", MeshKind::Box, {-_w * 0.42f, -_h + 0.3f, 0}, {0.3f, 0.6f, _d * 0.3f}, _p.sideDark,
             {0, 0, -25});
        Part("RootRight", MeshKind::Box, {_w * 0.42f, -_h + 0.3f, 0}, {0.3f, 0.6f, _d * 0.3f}, _p.sideDark,
             {0, 0, 25});
    }
    void Toadstool() {
        const float stem = std::max(_h - 0.6f, 0.3f);
        Part("Top", MeshKind::Cylinder, {0, -0.05f, 0}, {_w * 0.9f, 0.05f, _d * 0.9f}, _p.top);
        // The cap's highest point is at -0.01, just under the face of the disc, so the dome does
        // not poke through the flat top.
        Part("Cap", MeshKind::Sphere, {0, -0.46f, 0}, {_w, 0.9f, _d}, _p.accentA);
        Part("Stem", MeshKind::Cylinder, {0, -0.6f - stem / 2, 0}, {_w * 0.35f, stem / 2, _d * 0.35f},
             "#EFE3C8");
    }

    void CentreMark() {
        const float size = std::min(_w, _d) * 0.36f;
        // The mark is 0.02 tall and centred at 0.005, so its face is 0.015 above the top; level
        // with it, the two surfaces would flicker.
        Part("Centre", MeshKind::Cylinder, {0, 0.005f, 0}, {size, 0.01f, size}, _p.centre);
    }

    void Decor() {
        // Back-left edge of the top, clear of the centre; ornaments are drawn a size larger than life
        // so that they read on a phone.
        const float k = IsRound(_t.shape) ? 0.56f : 0.68f;
        // On a Round 2.00 wide this is (-0.56, 0.56), 0.79 from the centre and inside the radius
        // of 1; the 0.68 of square tops would give 0.96, almost on the edge.
        const float x = -_w / 2 * k, z = _d / 2 * k;
        constexpr float s = 1.7f;
        auto d = [&](const char* name, MeshKind mesh, Vec3 offset, Vec3 scale, const char* color,
                     Vec3 euler = Vec3(0)) {
            // Offset and size grow by the same factor, so what touches the top still does: a
            // flower 0.22 across at 0.11 becomes 0.374 across at 0.187.
            Part(name, mesh, {x + offset.x * s, offset.y * s, z + offset.z * s}, scale * s, color, euler);
        };
        switch (_t.decor) {
            case BlockDecor::None:
                break;
            case BlockDecor::Flowers:
                d("FlowerPink", MeshKind::Sphere, {0, 0.11f, 0}, Vec3(0.22f), _p.accentA);
                d("FlowerYellow", MeshKind::Sphere, {0.2f, 0.09f, -0.08f}, Vec3(0.18f), _p.accentB);
                break;
            case BlockDecor::Reeds:
                d("Reed", MeshKind::Cylinder, {0, 0.3f, 0}, {0.06f, 0.3f, 0.06f}, "#5C9E47");
                d("ReedShort", MeshKind::Cylinder, {0.12f, 0.2f, -0.06f}, {0.06f, 0.2f, 0.06f}, "#7A5A3A");
                break;
            case BlockDecor::Bush:
                d("Bush", MeshKind::Sphere, {0, 0.16f, 0}, {0.5f, 0.4f, 0.5f}, "#5DAE4B");
                break;
            case BlockDecor::Rocks:
                d("Rock", MeshKind::Sphere, {0, 0.08f, 0}, {0.36f, 0.24f, 0.32f}, _p.stone);
                d("Pebble", MeshKind::Sphere, {0.24f, 0.06f, -0.08f}, {0.22f, 0.16f, 0.2f}, _p.stone);
                break;
            case BlockDecor::Cactus:
                d("Cactus", MeshKind::Capsule, {0, 0.3f, 0}, {0.22f, 0.3f, 0.22f}, _p.accentA);
                d("CactusArm", MeshKind::Capsule, {0.14f, 0.34f, 0}, {0.11f, 0.12f, 0.11f}, _p.accentA,
                  {0, 0, -35});
                break;
            case BlockDecor::Boulder:
                d("Boulder", MeshKind::Sphere, {0, 0.14f, 0}, {0.5f, 0.4f, 0.46f}, _p.accentB);
                break;
            case BlockDecor::Mushrooms:
                d("MushroomStem", MeshKind::Cylinder, {0, 0.1f, 0}, {0.1f, 0.1f, 0.1f}, "#EFE3C8");
                d("MushroomCap", MeshKind::Sphere, {0, 0.21f, 0}, {0.3f, 0.18f, 0.3f}, _p.accentA);
                break;
            case BlockDecor::Lantern:
                d("LanternPost", MeshKind::Cylinder, {0, 0.3f, 0}, {0.06f, 0.3f, 0.06f}, "#3B2A1E");
                d("LanternLight", MeshKind::Sphere, {0, 0.65f, 0}, Vec3(0.17f), _p.accentB);
                break;
            case BlockDecor::Fern:
                d("Fern", MeshKind::Cone, {0, 0.2f, 0}, {0.3f, 0.4f, 0.3f}, "#3F8A45");
                break;
        }
    }

    Scene& _scene;
    SceneObject* _visual;
    const BlockTemplate& _t;
    const ChapterPalette& _p;
    float _w, _d, _h;
};

// The coin is a child of the block and floats 0.7 above its flat top. Its trigger is a 0.7 cube
// around that point, from 0.35 to 1.05, so it stays clear of the block's solid volume.
SceneObject* MakeCoin(Scene& scene, SceneObject* block) {
    SceneObject* coin = scene.CreateObject("Coin", block);
    coin->SetTag("coin");
    coin->GetTransform().SetLocalPosition({0, 0.7f, 0});
    AddBoxVolume(coin, Vec3(0), Vec3(0.7f), VolumeKind::Trigger);
    AddPart(scene, coin,
            {"CoinFace", MeshKind::Cylinder, Vec3(0), {0.7f, 0.06f, 0.7f}, {90, 0, 0}, "#FFC83D", true});
    AddSpinAndBob(coin);
    return coin;
}

SceneObject* MakeHeart(Scene& scene, SceneObject* block) {
    SceneObject* heart = scene.CreateObject("Heart", block);
    heart->SetTag("heart");
    heart->GetTransform().SetLocalPosition({0, 0.75f, 0});
    AddBoxVolume(heart, Vec3(0), Vec3(0.7f), VolumeKind::Trigger);
    const char* red = "#FF5A6E";
    AddPart(scene, heart, {"LobeLeft", MeshKind::Sphere, {-0.13f, 0.09f, 0}, Vec3(0.4f), Vec3(0), red, true});
    AddPart(scene, heart, {"LobeRight", MeshKind::Sphere, {0.13f, 0.09f, 0}, Vec3(0.4f), Vec3(0), red});
    // Half a turn points the cone down. It is 0.5 high around -0.16 and so reaches up to 0.09, the
    // middle of the lobes, which hide its wide end.
    AddPart(scene, heart, {"Tip", MeshKind::Cone, {0, -0.16f, 0}, {0.56f, 0.5f, 0.38f}, {0, 0, 180}, red});
    AddPulse(heart);
    return heart;
}

// Chapter 0 and Round00 give Prefabs/Blocks/Chapter1/Round00. Registration and ChapterBlockPaths
// both come through here, so the paths handed out are the ones registered.
std::string PathOf(const BlockTemplate& t) {
    return "Prefabs/Blocks/Chapter" + std::to_string(t.chapter + 1) + "/" + t.name;
}

SceneObject* BuildBlock(Scene& scene, SceneObject* parent, const BlockTemplate& t) {
    SceneObject* block = scene.CreateObject(t.name, parent);
    block->SetTag("block");
    // This depth is vertical, while t.depth is the size along Z; the box takes them as Y and Z. A
    // LilyPad 2.9 high gets 0.4 here, centred at -0.2 with its upper face on the block's origin.
    const float depth = VolumeDepth(t);
    AddBoxVolume(block, {0, -depth / 2, 0}, {t.width, depth, t.depth}, VolumeKind::Solid);

    SceneObject* visual = scene.CreateObject("Mesh", block);
    // Puts the visual's origin at the foot without moving the top, since the builder raises its
    // parts by the same height; the two must change together.
    visual->GetTransform().SetLocalPosition({0, -t.height, 0});
    PlatformBuilder(scene, visual, t).Build();
    AddBlockSpring(block);

    Block::Setup setup;
    setup.blockType = Enums::BLOCK_TYPE::NormalBlock;
    setup.coin = MakeCoin(scene, block);
    setup.heart = MakeHeart(scene, block);
    // Each chapter has its own creature, in two colourings.
    setup.monsters = {MakeBlockMonster(scene, block, t.chapter, 0, true),
                      MakeBlockMonster(scene, block, t.chapter, 1, true)};
    setup.basicBlockRate = t.basicBlockRate;
    setup.coinBlockRate = t.coinBlockRate;
    setup.heartBlockRate = t.heartBlockRate;
    setup.monsterBlockRate = t.monsterBlockRate;
    // Contents stay hidden until the block draws them on its first frame.
    setup.coin->SetActive(false);
    setup.heart->SetActive(false);
    for (auto& m : setup.monsters) m->SetActive(false);
    // The setup's monster list is given away here, so hiding the monsters through it has to come
    // before.
    block->AddComponent<Block>(std::move(setup));
    return block;
}

}  // namespace

const std::vector<BlockTemplate>& ChapterBlockTemplates(int chapter) {
    // Returned for chapters outside 0 to 2, so callers loop over nothing instead of reading past
    // the array.
    static const std::vector<BlockTemplate> kNone;
    // Built on the first call and kept for the program's life. The tables are globals filled at
    // start-up, so the first call must not come from another source's static initialiser, which
    // may run before them.
    static const std::vector<BlockTemplate> kChapters[3] = {Expand(kChapter1Rows), Expand(kChapter2Rows),
                                                            Expand(kChapter3Rows)};
    return chapter >= 0 && chapter < 3 ? kChapters[chapter] : kNone;
}

std::vector<std::string> ChapterBlockPaths(int chapter) {
    std::vector<std::string> paths;
    for (const BlockTemplate& t : ChapterBlockTemplates(chapter)) paths.push_back(PathOf(t));
    return paths;
}

void RegisterBlockTemplates() {
    for (int chapter = 0; chapter < 3; ++chapter) {
        for (const BlockTemplate& t : ChapterBlockTemplates(chapter)) {
            // Capturing t by reference holds because it names an element of a static list that is
            // never changed; a copy local to the loop would be gone by the time the prefab is
            // built.
            engine::Prefabs::Register({PathOf(t), [&t](Scene& scene, SceneObject* parent) {
                                           return BuildBlock(scene, parent, t);
                                       }});
        }
    }
}

}  // namespace brisvane::content
