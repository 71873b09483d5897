#pragma once
// The look shared by the level's pieces: the chapter palettes, shared flat-colour materials and a
// helper that adds one primitive part to an object tree.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class Material;
class Scene;
class SceneObject;
}  // namespace engine

namespace brisvane::content {

// One chapter's colours (hex text "#RRGGBB").
struct ChapterPalette {
    const char* top = "#8BD46E";
    const char* side = "#C9A77A";
    const char* accentA = "#F7A1C4";
    const char* accentB = "#FFE066";
    const char* below = "#4FB3E8";
    const char* sky = "#BFE8FF";
    // A lighter shade of the top for the centre mark.
    const char* centre = "#B4E89C";
    // A darker shade of the side for undersides and lower bands.
    const char* sideDark = "#A88A60";
    // Boulders and stones.
    const char* stone = "#A9B7BF";
    // Slimes of this chapter.
    const char* slime = "#7FD6C2";
};

// Chapter 1 meadow and lake, chapter 2 red-earth canyon, chapter 3 deep forest (index 0 to 2).
const ChapterPalette& Palette(int chapter);

// The shared material of a colour and shader (one per pair for the whole process).
std::shared_ptr<engine::Material> FlatMaterial(std::string_view hex, std::string_view shader = "Standard");

// A primitive part below parent: its mesh, local position, scale, Euler degrees and colour.
struct PartDesc {
    const char* name = "Part";
    engine::MeshKind mesh = engine::MeshKind::Box;
    engine::Vec3 position{0};
    engine::Vec3 scale{1};
    engine::Vec3 euler{0};
    const char* color = "#FFFFFF";
    bool blobShadow = false;
    const char* shader = "Standard";
};
engine::SceneObject* AddPart(engine::Scene& scene, engine::SceneObject* parent, const PartDesc& desc);
// The same with a material of the caller's choice.
engine::SceneObject* AddPart(engine::Scene& scene, engine::SceneObject* parent, const PartDesc& desc,
                             std::shared_ptr<engine::Material> material);

}  // namespace brisvane::content
