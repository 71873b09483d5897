/*
 * Registers what a run needs by path and adds its two closing screens to a scene. Splash prefabs
 * and judgement word pictures are stored as callbacks, so registering builds no scene object.
 * KeepLandingTexts then loads the pictures of one language and holds them, which works only once
 * RegisterRunEffects has made their paths known. BuildRunScreens is separate and needs the scene
 * and the hero.
 */
#include "content/RunEffects.h"

#include <memory>
#include <string_view>
#include <vector>

#include "content/ResultScreens.h"
#include "content/ReviveScreen.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextPicture.h"
#include "game/hero/PlayerController.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/progress/GameData.h"

namespace brisvane::content {

using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {
// A splash: one upward burst of droplets (or clods) falling back under gravity. The copy is turned by
// (-90, 0, 0), which points the emitter's +Z up.
engine::ParticleEmission Splash(Vec4 colour, float speed, int count) {
    // One burst at time 0 and no steady rate. The particle limit equals the burst, so it fits
    // whole and no droplet is reserved in vain. Nothing plays on its own: whoever creates the copy
    // has to start it.
    engine::ParticleEmission e;
    e.looping = false;
    e.playOnAwake = false;
    e.duration = 1.2f;
    e.rate = 0;
    e.bursts = {{0, count}};
    e.maxParticles = count;
    e.lifetime = {0.6f, 1.1f};
    // Droplets leave at between half and full speed, which spreads their heights: 3.5 to 7 for the
    // water.
    e.speed = {speed * 0.5f, speed};
    e.size = {0.12f, 0.28f};
    e.startColor = colour;
    // White leaves the start colour as it is; only the alpha changes, over the last 30% of a
    // droplet's life.
    e.colorOverLife = {{0, Vec4(1)}, {0.7f, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
    e.gravity = {0, -14, 0};
    e.shape = engine::ParticleShape::Cone;
    e.angle = 30;
    e.radius = 0.4f;
    // Droplets already in the air do not follow the emitter if it moves.
    e.space = engine::ParticleSpace::World;
    return e;
}

// The callback copies the name pointer, not its characters, so name must outlive the registration;
// string literals do.
void RegisterSplash(const char* path, const char* name, Vec4 colour, float speed, int count) {
    engine::Prefabs::Register({path, [=](Scene& scene, SceneObject* parent) {
                                   SceneObject* o = scene.CreateObject(name, parent);
                                   o->AddComponent<engine::ParticleEffect>(Splash(colour, speed, count));
                                   return o;
                               }});
}

// The judgement words, one picture per language: bold white letters on a dark outline, Great in sky
// blue and Perfect in gold. Both Chinese scripts write these words alike and share one pair.
struct LandingWord {
    const char* path;
    const char* text;
    const char* font;
    // Also the key by which KeepLandingTexts picks its rows, so a new language needs rows here and
    // a case there.
    const char* language;
    Vec4 fill;
};

const Vec4 kGreat{0.55f, 0.85f, 1.0f, 1.0f};
const Vec4 kPerfect{1.0f, 0.86f, 0.3f, 1.0f};
const LandingWord kWords[] = {
    {"Textures/Text_Great_Eng", "GREAT!", "Font/Roboto-Black", "en", kGreat},
    {"Textures/Text_Perfect_Eng", "PERFECT!", "Font/Roboto-Black", "en", kPerfect},
    {"Textures/Text_Great_KR", "좋아요!", "Font/BMDOHYEON_ttf", "ko", kGreat},
    {"Textures/Text_Perfect_KR", "완벽해요!", "Font/BMDOHYEON_ttf", "ko", kPerfect},
    {"Textures/Text_Great_Jp", "グレート!", "Font/NotoSansJP-Black", "ja", kGreat},
    {"Textures/Text_Perfect_Jp", "パーフェクト!", "Font/NotoSansJP-Black", "ja", kPerfect},
    {"Textures/Text_Great_Ch_S_T", "很棒!", "Arial.ttf", "zh-Hans", kGreat},
    {"Textures/Text_Perfect_Ch_S_T", "完美!", "Arial.ttf", "zh-Hans", kPerfect},
};

void RegisterLandingTexts() {
    for (const LandingWord& w : kWords) {
        // The row is copied into the callback, which draws the picture when the texture is made
        // and not in this loop.
        engine::Texture::Register(w.path, [w] {
            engine::TextPictureStyle style;
            style.font = w.font;
            style.language = w.language;
            style.fill = w.fill;
            style.outline = {0.12f, 0.10f, 0.22f, 1.0f};
            return engine::DrawTextPicture(w.text, style);
        });
    }
}
}  // namespace

void RegisterRunEffects() {
    RegisterLandingTexts();
    // Lake water, red earth, forest grass (the chapters' grounds).
    RegisterSplash("Prefabs/Fx_Water", "Fx_Water", {0.55f, 0.82f, 0.98f, 0.9f}, 7.0f, 36);
    RegisterSplash("Prefabs/Fx_Ground", "Fx_Ground", {0.78f, 0.52f, 0.30f, 1.0f}, 5.0f, 28);
    RegisterSplash("Prefabs/Fx_Grass", "Fx_Grass", {0.40f, 0.70f, 0.32f, 1.0f}, 5.0f, 28);
    RegisterResultPreviews();
}

void KeepLandingTexts(std::string_view deviceLanguage) {
    using Language = LocalizationParsingManager::LanguageType;
    const Language language = LocalizationParsingManager::LanguageFromDevice(deviceLanguage);
    // Languages without pictures of their own fall back to English. Being a string_view, it makes
    // the comparison below go by characters and not by pointer.
    const std::string_view shown =
        language == Language::Korean                                                            ? "ko"
        : language == Language::Japanese                                                        ? "ja"
        : language == Language::Chinese_Simplified || language == Language::Chinese_Traditional ? "zh-Hans"
                                                                                                : "en";
    // The shared pointers are what keeps the textures alive. Nothing is removed here: a second
    // call with another language adds its two pictures to those already held.
    static std::vector<std::shared_ptr<engine::Texture>> kept;
    for (const LandingWord& w : kWords)
        if (w.language == shown) kept.push_back(engine::Texture::Load(w.path));
}

// The revive controller returned by the first call is not needed here, since it lives on its own
// scene object.
void BuildRunScreens(Scene& scene, SceneObject* hero) {
    BuildReviveScreen(scene);
    BuildResultScreens(scene, hero);
}

}  // namespace brisvane::content
