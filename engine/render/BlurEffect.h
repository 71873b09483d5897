#pragma once
// A full-screen blur on the camera it sits on (two-pass Gaussian); on while the component is enabled.

#include "engine/core/Component.h"

namespace engine {

class BlurEffect : public Component {
public:
    // Blur radius in pixels of the full-size picture.
    float Radius() const { return _radius; }
    void SetRadius(float pixels) { _radius = pixels; }
    // Blurring passes; each widens the blur.
    int Iterations() const { return _iterations; }
    void SetIterations(int n) { _iterations = n < 1 ? 1 : n; }

    void Describe(nlohmann::json& out) const override;

private:
    float _radius = 6;
    int _iterations = 2;
};

}  // namespace engine
