/*
 * Records where a moving object has been and turns each point's age into width and colour.
 * LateUpdate passes the game time to Sample, which drops expired points, then moves or adds the
 * head, then restyles what is left. Enabling a trail puts it in a shared list of raw pointers that
 * All exposes; disabling or destroying it takes it out.
 */
#include "engine/render/Trail.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<Trail*>& Registry() {
    static std::vector<Trail*> list;
    return list;
}
}  // namespace

Trail::~Trail() {
    // A pointer left in the registry would dangle once this object is gone.
    if (_registered) OnDisable();
}

const std::vector<Trail*>& Trail::All() {
    return Registry();
}

void Trail::SetTime(float seconds) {
    _time = seconds > 0 ? seconds : 0;
    if (_time == 0) Clear();
}

void Trail::SetWidths(float start, float end) {
    _startWidth = start;
    _endWidth = end;
}

void Trail::SetColors(const Vec4& start, const Vec4& end) {
    _startColor = start;
    _endColor = end;
}

void Trail::SetMaxPoints(size_t count) {
    // Two is the least that lets Sample measure the head against the point before it.
    _maxPoints = std::max<size_t>(2, count);
    if (_points.size() > _maxPoints) {
        size_t drop = _points.size() - _maxPoints;
        _points.erase(_points.begin(), _points.begin() + static_cast<long>(drop));
        _births.erase(_births.begin(), _births.begin() + static_cast<long>(drop));
    }
}

void Trail::OnEnable() {
    // Old points go first even if the trail is already registered; the check below only prevents a
    // second registry entry.
    _points.clear();
    _births.clear();
    if (_registered) return;
    _registered = true;
    Registry().push_back(this);
}

void Trail::OnDisable() {
    if (!_registered) return;
    _registered = false;
    std::erase(Registry(), this);
}

void Trail::LateUpdate() {
    Sample(Time::GameTime());
}

void Trail::Sample(double now) {
    if (_time <= 0) {
        _points.clear();
        _births.clear();
        return;
    }
    // Drop what has lived its time (oldest first).
    size_t expired = 0;
    while (expired < _births.size() && now - _births[expired] >= _time) ++expired;
    if (expired) {
        _points.erase(_points.begin(), _points.begin() + static_cast<long>(expired));
        _births.erase(_births.begin(), _births.begin() + static_cast<long>(expired));
    }
    if (_emitting) {
        if (_points.capacity() < _maxPoints) {
            _points.reserve(_maxPoints);
            _births.reserve(_maxPoints);
        }
        Vec3 pos = GetTransform().Position();
        // The head follows the object until it is far enough from the point before it to stay behind.
        size_t n = _points.size();
        // With a distance of 0.1 and points at 0 and 0.05, an object at 0.08 drags the head along.
        // At 0.12 the head stays at 0.08 and a new point is added.
        bool moveHead = n >= 2 && glm::distance(_points[n - 2].position, pos) < _minVertexDistance;
        if (moveHead) {
            _points[n - 1].position = pos;
            // A fresh birth time keeps the moving head at age 0, so it does not expire while it
            // follows the object.
            _births[n - 1] = now;
        } else if (n == 0 || glm::distance(_points[n - 1].position, pos) > 0) {
            if (_points.size() >= _maxPoints) {
                _points.erase(_points.begin());
                _births.erase(_births.begin());
            }
            TrailPoint p;
            p.position = pos;
            _points.push_back(p);
            _births.push_back(now);
        }
    }
    for (size_t i = 0; i < _points.size(); ++i) {
        TrailPoint& p = _points[i];
        p.age = static_cast<float>(now - _births[i]);
        // The early return above keeps _time over 0 here. At age 1 of 5 seconds u is 0.2, so the
        // default width is 0.8.
        float u = std::clamp(p.age / _time, 0.0f, 1.0f);
        p.width = _startWidth + (_endWidth - _startWidth) * u;
        p.color = _startColor + (_endColor - _startColor) * u;
    }
}

void Trail::Describe(nlohmann::json& out) const {
    out["time"] = _time;
    out["points"] = _points.size();
    out["emitting"] = _emitting;
}

}  // namespace engine
