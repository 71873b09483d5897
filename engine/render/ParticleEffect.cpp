#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Each effect draws from its own generator, so effects never disturb the game's random sequence.
uint32_t gNextSeed = 0x9E3779B9u;

// Linear interpolation between time-ordered keys; value is the key's sampled member.
template <class Key, class V>
V SampleKeys(const std::vector<Key>& keys, float t, V Key::*value) {
    if (t <= keys.front().time) return keys.front().*value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t < keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float u = (t - a.time) / std::max(b.time - a.time, 1e-6f);
            return a.*value + (b.*value - a.*value) * u;
        }
    return keys.back().*value;
}

// Four floats added and multiplied lane by lane, as the scalar code would, in one instruction each.
using Float4 = float __attribute__((vector_size(16)));

Float4 Load4(const void* from) {
    Float4 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

void Store4(void* to, Float4 v) {
    std::memcpy(to, &v, sizeof v);
}

// The rows of four read and written in Advance stay inside the particle.
static_assert(offsetof(Particle, velocity) == offsetof(Particle, position) + 3 * sizeof(float));
static_assert(offsetof(Particle, color) == offsetof(Particle, velocity) + 3 * sizeof(float));
static_assert(offsetof(Particle, color) + sizeof(Vec4) <= sizeof(Particle));
static_assert(sizeof(Vec4) == sizeof(Float4));

std::vector<ParticleEffect*>& Registry() {
    static std::vector<ParticleEffect*> list;
    return list;
}

// Particle storage of effects that are gone, handed to the next effect that plays, so that creatures
// made and destroyed all through a run play their bursts without allocating. Bounded in bytes.
constexpr size_t kSpareBytes = 512 * 1024;
struct SpareBuffers {
    std::vector<std::vector<Particle>> buffers;
    size_t bytes = 0;
};
thread_local SpareBuffers gSpare;

// Room for at least count particles in an empty buffer: the smallest spare that holds them, or new.
void TakeBuffer(std::vector<Particle>& into, size_t count) {
    auto& spare = gSpare.buffers;
    size_t best = spare.size();
    for (size_t i = 0; i < spare.size(); ++i)
        if (spare[i].capacity() >= count &&
            (best == spare.size() || spare[i].capacity() < spare[best].capacity()))
            best = i;
    if (best == spare.size() || !into.empty()) {
        into.reserve(count);
        return;
    }
    gSpare.bytes -= spare[best].capacity() * sizeof(Particle);
    std::vector<Particle> old;
    old.swap(into);
    into.swap(spare[best]);
    spare[best].swap(spare.back());
    spare.pop_back();
    if (old.capacity()) {
        gSpare.bytes += old.capacity() * sizeof(Particle);
        spare.push_back(std::move(old));
    }
}

void GiveBack(std::vector<Particle>& buffer) {
    const size_t bytes = buffer.capacity() * sizeof(Particle);
    if (!bytes || gSpare.bytes + bytes > kSpareBytes) return;
    buffer.clear();
    gSpare.bytes += bytes;
    gSpare.buffers.push_back(std::move(buffer));
}

Vec4 SampleColor(const std::vector<ColorKey>& keys, float t) {
    return SampleKeys(keys, t, &ColorKey::color);
}
float SampleSize(const std::vector<SizeKey>& keys, float t) {
    return SampleKeys(keys, t, &SizeKey::size);
}

}  // namespace

ParticleEffect::ParticleEffect() : ParticleEffect(ParticleEmission{}, false) {}

ParticleEffect::ParticleEffect(ParticleEmission emission) : ParticleEffect(std::move(emission), true) {}

ParticleEffect::ParticleEffect(ParticleEmission emission, bool takeRoom) : _emission(std::move(emission)) {
    gNextSeed = gNextSeed * 1664525u + 1013904223u;
    _rng = gNextSeed | 1u;
    BuildCurves();
    // The particles' room is taken with the effect, when its object is built, so that a burst first
    // played deep into a run (a creature's death) allocates nothing in its frame. Without a description
    // there is no size to take yet.
    if (takeRoom) TakeRoom();
}

void ParticleEffect::TakeRoom() {
    const size_t room = static_cast<size_t>(std::max(0, _emission.maxParticles));
    if (_particles.capacity() < room) TakeBuffer(_particles, room);
}

void ParticleEffect::BuildCurves() {
    // Start colour and size folded in; keys are sampled at the table's points and blended between them.
    for (int i = 0; i <= kCurveSteps; ++i) {
        float t = static_cast<float>(i) / kCurveSteps;
        _colorCurve[i] = _emission.colorOverLife.empty()
                             ? _emission.startColor
                             : _emission.startColor * SampleColor(_emission.colorOverLife, t);
        _sizeCurve[i] = _emission.sizeOverLife.empty() ? 1.0f : SampleSize(_emission.sizeOverLife, t);
    }
}

ParticleEffect::~ParticleEffect() {
    if (_registered) OnDisable();
    GiveBack(_particles);
}

const std::vector<ParticleEffect*>& ParticleEffect::All() {
    return Registry();
}

void ParticleEffect::OnEnable() {
    if (_registered) return;
    _registered = true;
    Registry().push_back(this);
}

void ParticleEffect::OnDisable() {
    if (!_registered) return;
    _registered = false;
    std::erase(Registry(), this);
}

void ParticleEffect::SetEmission(ParticleEmission emission) {
    _emission = std::move(emission);
    BuildCurves();
    if (static_cast<int>(_particles.size()) > _emission.maxParticles)
        _particles.resize(static_cast<size_t>(std::max(0, _emission.maxParticles)));
    TakeRoom();
}

float ParticleEffect::Random01() {
    // xorshift32
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

template <class Fn>
void ParticleEffect::ForEach(bool withChildren, Fn&& fn) {
    fn(*this);
    if (!withChildren) return;
    // Depth-first below this object, inactive children included; no list is built.
    struct Walk {
        static void Visit(SceneObject* o, Fn& f) {
            for (Transform* c : o->GetTransform().Children()) {
                SceneObject* child = c->Owner();
                for (const auto& comp : child->Components())
                    if (auto* e = ComponentCast<ParticleEffect>(comp.get()); e && !e->IsDestroying()) f(*e);
                Visit(child, f);
            }
        }
    };
    Walk::Visit(Owner(), fn);
}

template <class Fn>
bool ParticleEffect::Any(bool withChildren, Fn&& fn) const {
    bool found = false;
    const_cast<ParticleEffect*>(this)->ForEach(withChildren,
                                               [&](ParticleEffect& e) { found = found || fn(e); });
    return found;
}

void ParticleEffect::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleEffect& e) {
        if (e._state == State::Playing) return;
        if (e._state == State::Stopped) {
            e._time = 0;
            e._emitCarry = 0;
            e._cycleDone = false;
            e.TakeRoom();
        }
        e._state = State::Playing;
    });
}

void ParticleEffect::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleEffect& e) {
        e._state = State::Stopped;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) e._particles.clear();
    });
}

void ParticleEffect::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleEffect& e) { e._state = State::Paused; });
}

void ParticleEffect::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleEffect& e) { e._particles.clear(); });
}

bool ParticleEffect::IsPlaying(bool withChildren) const {
    return Any(withChildren, [](const ParticleEffect& e) { return e._state == State::Playing; });
}

bool ParticleEffect::IsPaused(bool withChildren) const {
    return Any(withChildren, [](const ParticleEffect& e) { return e._state == State::Paused; });
}

bool ParticleEffect::IsAlive(bool withChildren) const {
    return Any(withChildren,
               [](const ParticleEffect& e) { return e._state == State::Playing || !e._particles.empty(); });
}

bool ParticleEffect::IsEmitting() const {
    return _state == State::Playing && !_cycleDone;
}

void ParticleEffect::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    if (name != "_MainTex") {
        Log::Warning("Particle effect on \"" + Owner()->Path() + "\": no texture slot \"" +
                     std::string(name) + "\"");
        return;
    }
    _material.mainTexture = std::move(texture);
}

void ParticleEffect::Awake() {
    if (_emission.playOnAwake) Play(false);
}

void ParticleEffect::Update() {
    if (_state == State::Paused || (_state == State::Stopped && _particles.empty())) return;
    Advance(Time::DeltaTime());
}

void ParticleEffect::Advance(float dt) {
    if (_state == State::Paused || dt <= 0) return;
    const ParticleEmission& em = _emission;

    // Age and move what is out.
    Vec3 g = em.gravity;
    if (em.space == ParticleSpace::Local) g = glm::inverse(GetTransform().Rotation()) * g;
    const float damp = std::max(0.0f, 1.0f - em.drag * dt);
    const Vec3 gdt = g * dt;
    // Velocity, position and colour move as rows of four floats. The fourth lane of the position row is
    // velocity.x and that of the velocity row colour.r; both are written again right after.
    const Float4 gdt4 = {gdt.x, gdt.y, gdt.z, 0.0f};
    const Float4 damp4 = {damp, damp, damp, damp};
    const Float4 dt4 = {dt, dt, dt, dt};
    Particle* p = _particles.data();
    Particle* end = p + _particles.size();
    while (p != end) {
        p->age += dt;
        if (p->age >= p->lifetime) {
            *p = *--end;  // the last one takes its place and is updated next
            continue;
        }
        auto* bytes = reinterpret_cast<unsigned char*>(p);
        Float4 velocity = (Load4(bytes + offsetof(Particle, velocity)) + gdt4) * damp4;
        Float4 position = Load4(bytes + offsetof(Particle, position)) + velocity * dt4;
        Store4(bytes + offsetof(Particle, position), position);
        Store4(bytes + offsetof(Particle, velocity), velocity);
        p->rotation += p->angularVelocity * dt;
        float x = p->age * p->invLifetime * kCurveSteps;
        int k = std::min(static_cast<int>(x), kCurveSteps - 1);
        float f = x - static_cast<float>(k);
        Float4 c0 = Load4(&_colorCurve[k]);
        Float4 c1 = Load4(&_colorCurve[k + 1]);
        const Float4 f4 = {f, f, f, f};
        Store4(bytes + offsetof(Particle, color), c0 + (c1 - c0) * f4);
        p->size = p->startSize * (_sizeCurve[k] + (_sizeCurve[k + 1] - _sizeCurve[k]) * f);
        ++p;
    }
    _particles.erase(_particles.begin() + (end - _particles.data()), _particles.end());

    if (_state != State::Playing) return;
    // Emission over this step of the cycle.
    float from = _time - em.startDelay;
    _time += dt;
    float to = _time - em.startDelay;
    if (to <= 0) return;
    const bool inclusive = from <= 0;  // the step in which the cycle begins counts its moment 0
    from = std::max(from, 0.0f);
    const float duration = std::max(em.duration, 1e-3f);
    int count = 0;
    if (!_cycleDone) {
        float span = em.looping ? to - from : std::min(to, duration) - std::min(from, duration);
        _emitCarry += em.rate * span;
        count = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(count);
        for (const ParticleBurst& b : em.bursts) {
            int moments = 0;
            if (em.looping) {
                // Burst moments b.time + k * duration passed in (from, to].
                float k0 = (from - b.time) / duration;
                moments = static_cast<int>(std::floor((to - b.time) / duration) - std::floor(k0));
                if (inclusive && k0 == std::floor(k0) && k0 >= 0) ++moments;
            } else if (b.time <= duration && (inclusive ? from <= b.time : from < b.time) && b.time <= to) {
                moments = 1;
            }
            count += moments * b.count;
        }
        if (!em.looping && to >= duration) _cycleDone = true;
    }
    if (count > 0) {
        const Transform& t = GetTransform();
        Mat4 toSpace = em.space == ParticleSpace::World ? t.LocalToWorld() : Mat4(1);
        Quat rot = em.space == ParticleSpace::World ? t.Rotation() : IdentityQuat();
        Emit(count, toSpace, rot);
    }
    // A finished single cycle stops by itself once its last particle is gone.
    if (_cycleDone && _particles.empty()) _state = State::Stopped;
}

void ParticleEffect::Emit(int count, const Mat4& toSpace, const Quat& rotationToSpace) {
    const ParticleEmission& em = _emission;
    const size_t room = static_cast<size_t>(std::max(0, em.maxParticles));
    TakeRoom();
    const float cosAngle = std::cos(glm::radians(std::clamp(em.angle, 0.0f, 180.0f)));
    for (int n = 0; n < count && _particles.size() < room; ++n) {
        Vec3 pos(0), dir(0, 0, 1);
        switch (em.shape) {
            case ParticleShape::Point:
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere: {
                float z = 2 * Random01() - 1;
                float a = 6.2831853f * Random01();
                float r = std::sqrt(std::max(0.0f, 1 - z * z));
                dir = Vec3(r * std::cos(a), r * std::sin(a), z);
                if (em.shape == ParticleShape::Hemisphere) dir.z = std::fabs(dir.z);
                if (em.shape != ParticleShape::Point) pos = dir * (em.radius * std::cbrt(Random01()));
                break;
            }
            case ParticleShape::Cone: {
                float a = 6.2831853f * Random01();
                float r = em.radius * std::sqrt(Random01());
                pos = Vec3(r * std::cos(a), r * std::sin(a), 0);
                float z = 1 - (1 - cosAngle) * Random01();
                float s = std::sqrt(std::max(0.0f, 1 - z * z));
                float b = 6.2831853f * Random01();
                dir = Vec3(s * std::cos(b), s * std::sin(b), z);
                break;
            }
            case ParticleShape::Box:
                pos = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * em.boxSize;
                break;
        }
        Particle p;
        p.position = Vec3(toSpace * Vec4(pos, 1));
        p.velocity = rotationToSpace * dir * Draw(em.speed);
        p.lifetime = std::max(Draw(em.lifetime), 1e-3f);
        p.invLifetime = 1.0f / p.lifetime;
        p.startSize = Draw(em.size);
        p.rotation = Draw(em.rotation);
        p.angularVelocity = Draw(em.angularVelocity);
        p.color = _colorCurve[0];
        p.size = p.startSize * _sizeCurve[0];
        _particles.push_back(p);
    }
}

void ParticleEffect::Describe(nlohmann::json& out) const {
    out["playing"] = _state == State::Playing;
    out["paused"] = _state == State::Paused;
    out["particles"] = _particles.size();
    out["texture"] = _material.mainTexture ? "set" : "none";
}

}  // namespace engine
