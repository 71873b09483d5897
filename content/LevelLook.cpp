/*
 * Turns chapter colours into drawable level parts. A palette supplies colour strings, the strings
 * become materials kept in two caches for the life of the program, and a part is a child object
 * whose renderer uses a cached material or one the caller passes in. Parts with the same shader
 * and colour share one material, so changing it changes them all.
 */
#include "content/LevelLook.h"

#include <map>

#include "engine/core/Scene.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace brisvane::content {

const ChapterPalette& Palette(int chapter) {
    static const ChapterPalette kPalettes[3] = {
        {"#8BD46E", "#C9A77A", "#F7A1C4", "#FFE066", "#4FB3E8", "#BFE8FF", "#B4E89C", "#A88A60", "#8E9BA3",
         "#7FD6C2"},
        {"#E08A5A", "#B9773F", "#6DA34D", "#9C8A7A", "#D9B38C", "#FFD9B0", "#F0B08A", "#94592C", "#B5653A",
         "#B58AE0"},
        {"#5FAF5A", "#6B4B34", "#D9534F", "#FFD36B", "#2F5D34", "#B7D7C2", "#8BCB86", "#4E3524", "#8C9A8E",
         "#9BD36A"},
    };
    // A chapter outside 0 to 2 falls back to the first palette: both -1 and 3 read entry 0.
    return kPalettes[chapter < 0 || chapter > 2 ? 0 : chapter];
}

std::shared_ptr<engine::Material> FlatMaterial(std::string_view hex, std::string_view shader) {
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<engine::Material>, std::less<>>
        cache;
    // The key is the text as written, so the same colour in another letter case gets a material of
    // its own.
    auto key = std::make_pair(std::string(shader), std::string(hex));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto material = engine::Material::Create(key.first, engine::ColorFromHex(hex));
    // Toy-like surfaces: a soft sheen, no hard highlights.
    material->SetFloat("_Glossiness", 0.15f);
    cache.emplace(std::move(key), material);
    return material;
}

engine::SceneObject* AddPart(engine::Scene& scene, engine::SceneObject* parent, const PartDesc& desc) {
    // Parts name their colours and shaders with literals: look those up by address first.
    static std::map<std::pair<const char*, const char*>, std::shared_ptr<engine::Material>> byLiteral;
    // This key compares addresses, not text, so both strings must stay put and unchanged, as
    // literals do; a reused buffer would bring back its earlier colour. A new pair starts as a
    // null entry, filled below through FlatMaterial, where equal text at two addresses still ends
    // in one material.
    auto& material = byLiteral[{desc.shader, desc.color}];
    if (!material) material = FlatMaterial(desc.color, desc.shader);
    return AddPart(scene, parent, desc, material);
}

engine::SceneObject* AddPart(engine::Scene& scene, engine::SceneObject* parent, const PartDesc& desc,
                             std::shared_ptr<engine::Material> material) {
    engine::SceneObject* part = scene.CreateObject(desc.name, parent);
    engine::Transform& t = part->GetTransform();
    t.SetLocalPosition(desc.position);
    t.SetLocalScale(desc.scale);
    if (desc.euler != engine::Vec3(0)) t.SetLocalEulerAngles(desc.euler);
    auto* renderer = part->AddComponent<engine::MeshRenderer>(desc.mesh, std::move(material));
    if (desc.blobShadow) renderer->SetCastsBlobShadow(true);
    return part;
}

}  // namespace brisvane::content
