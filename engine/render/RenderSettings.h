#pragma once
// Scene-wide lighting settings: ambient light and distance fog. They go back to the defaults whenever
// a scene is unloaded, so each scene builder sets its own.

#include "engine/core/Math.h"

namespace engine {

class RenderSettings {
public:
    // Light added to every lit surface regardless of direction.
    static const Vec4& AmbientLight();
    static void SetAmbientLight(const Vec4& color);
    // Linear fog between start and end distance from the camera, towards the fog colour.
    static bool Fog();
    static void SetFog(bool on);
    static const Vec4& FogColor();
    static void SetFogColor(const Vec4& color);
    static float FogStart();
    static float FogEnd();
    static void SetFogDistances(float start, float end);
    // How dark a blob shadow is at its centre (0 none, 1 black).
    static float BlobShadowStrength();
    static void SetBlobShadowStrength(float strength);
    // Back to the defaults: soft ambient, light fog into a pale sky colour.
    static void Reset();
};

}  // namespace engine
