#pragma once
// A trail's state: points left behind while its object moves, each fading out over the trail's time.
// The renderer draws the ribbon through the points; drawing is not done here.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A point of the streak, in world space.
struct TrailPoint {
    Vec3 position{0};
    // Seconds since the point was left (the newest point follows the object and is 0).
    float age = 0;
    float width = 1;
    Vec4 color{1};
};

class Trail : public Component {
public:
    // Seconds a point lives: the streak's length in time. 0 hides the trail and drops its points.
    float Time() const { return _time; }
    void SetTime(float seconds);
    // Distance the object moves before a new point is left (default 0.1).
    float MinVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float distance) { _minVertexDistance = distance > 0 ? distance : 0; }
    // Width and colour at the head (new) and at the tail (old), blended by age.
    void SetWidths(float start, float end);
    void SetColors(const Vec4& start, const Vec4& end);
    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    // While false no points are added; the existing ones age away.
    bool Emitting() const { return _emitting; }
    void SetEmitting(bool emitting) { _emitting = emitting; }
    // Most points kept (default 256); the oldest go first.
    void SetMaxPoints(size_t count);
    void Clear() { _points.clear(); }

    // Oldest first; the last one is at the object's position.
    const std::vector<TrailPoint>& Points() const { return _points; }

    // Adds or moves points for the object's current position at game time now (LateUpdate calls this).
    void Sample(double now);

    // Every enabled trail whose object is active, in the order they were enabled; the renderer draws
    // from this list.
    static const std::vector<Trail*>& All();

    ~Trail() override;
    void LateUpdate() override;
    // Starts a fresh streak from wherever the object now is.
    void OnEnable() override;
    void OnDisable() override;
    void Describe(nlohmann::json& out) const override;

private:
    std::vector<TrailPoint> _points;
    std::vector<double> _births;  // parallel to _points
    float _time = 5;
    float _minVertexDistance = 0.1f;
    float _startWidth = 1;
    float _endWidth = 0;
    Vec4 _startColor{1};
    Vec4 _endColor{1, 1, 1, 0};
    bool _emitting = true;
    size_t _maxPoints = 256;
    bool _registered = false;
};

}  // namespace engine
