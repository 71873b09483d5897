/*
 * Keeps one process-wide set of lighting values, built with its defaults on first use, that every
 * getter and setter works on.
 */
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {

struct Settings {
    Vec4 ambient{0.38f, 0.40f, 0.45f, 1.0f};
    bool fog = true;
    Vec4 fogColor{0.75f, 0.91f, 1.0f, 1.0f};
    float fogStart = 25;
    float fogEnd = 80;
    float blobShadow = 0.45f;
};

Settings& S() {
    static Settings s;
    return s;
}

}  // namespace

const Vec4& RenderSettings::AmbientLight() {
    return S().ambient;
}
void RenderSettings::SetAmbientLight(const Vec4& color) {
    S().ambient = color;
}
bool RenderSettings::Fog() {
    return S().fog;
}
void RenderSettings::SetFog(bool on) {
    S().fog = on;
}
const Vec4& RenderSettings::FogColor() {
    return S().fogColor;
}
void RenderSettings::SetFogColor(const Vec4& color) {
    S().fogColor = color;
}
float RenderSettings::FogStart() {
    return S().fogStart;
}
float RenderSettings::FogEnd() {
    return S().fogEnd;
}
void RenderSettings::SetFogDistances(float start, float end) {
    S().fogStart = start;
    // Keeps the end past the start, so that the fog range is not zero or reversed: 30 and 20
    // become 30 and 30.001.
    S().fogEnd = end > start ? end : start + 0.001f;
}
float RenderSettings::BlobShadowStrength() {
    return S().blobShadow;
}
void RenderSettings::SetBlobShadowStrength(float strength) {
    S().blobShadow = strength;
}
void RenderSettings::Reset() {
    // Assigned in place, so references handed out by AmbientLight and FogColor stay valid but now
    // read the defaults.
    S() = Settings{};
}

}  // namespace engine
