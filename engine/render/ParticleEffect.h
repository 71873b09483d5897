#pragma once
// A particle effect's simulation: emission set by content, particles moved in game time, play, stop,
// pause and clear (optionally with the effects below). The renderer reads the live particles and the
// material; drawing is not done here.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;

// A value drawn uniformly per particle.
struct FloatRange {
    float min = 0;
    float max = 0;
};

// A key of a colour or size curve over a particle's life (time 0 at birth, 1 at death).
struct ColorKey {
    float time = 0;
    Vec4 color{1};
};
struct SizeKey {
    float time = 0;
    float size = 1;
};

// A number of particles at once, at a time of each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
};

// Where particles are born and which way they leave (in the effect object's local space, along +Z).
enum class ParticleShape : uint8_t {
    Point,       // at the centre, in every direction
    Sphere,      // inside the radius, outward
    Hemisphere,  // as Sphere, the +Z half
    Cone,        // on a disc of the radius, within angle degrees of +Z
    Box          // inside boxSize, along +Z
};

// Where the particles live: moving with the effect object, or left behind in the world.
enum class ParticleSpace : uint8_t { Local, World };

// How Stop treats the particles already out.
enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };

// Content's description of an effect.
struct ParticleEmission {
    // Seconds of one cycle; a looping effect starts the next at once.
    float duration = 1;
    bool looping = true;
    float startDelay = 0;
    bool playOnAwake = true;
    // Particles per second over the cycle, and bursts on top.
    float rate = 10;
    std::vector<ParticleBurst> bursts{};
    int maxParticles = 1000;
    FloatRange lifetime{1, 1};
    FloatRange speed{5, 5};
    FloatRange size{1, 1};
    // Degrees, and degrees per second.
    FloatRange rotation{0, 0};
    FloatRange angularVelocity{0, 0};
    Vec4 startColor{1};
    // Multiplies the start colour over life; empty keeps it.
    std::vector<ColorKey> colorOverLife{};
    // Multiplies the start size over life; empty keeps it.
    std::vector<SizeKey> sizeOverLife{};
    // Acceleration in world units per second squared.
    Vec3 gravity{0};
    // Share of the speed lost per second.
    float drag = 0;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;
    Vec3 boxSize{1};
    ParticleSpace space = ParticleSpace::Local;
};

// What the renderer draws the particles with. The texture slot is for code to replace
// (SetTexture("_MainTex", ...)).
struct ParticleMaterial {
    std::string shader = "Particles/Alpha Blended";
    Vec4 color{1};
    std::shared_ptr<Texture> mainTexture{};
};

// One live particle. Position and velocity are in the effect's space (see ParticleEffect::Space).
struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Vec4 color{1};
    float size = 1;
    // Degrees about the view axis.
    float rotation = 0;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float angularVelocity = 0;
    // 1 / lifetime, kept so that the per-frame update needs no division.
    float invLifetime = 1;
};

class ParticleEffect : public Component {
public:
    ParticleEffect();
    // Takes room for the description's most particles at once, so that playing never allocates.
    explicit ParticleEffect(ParticleEmission emission);
    ~ParticleEffect() override;

    const ParticleEmission& Emission() const { return _emission; }
    // Replaces the description; live particles stay.
    void SetEmission(ParticleEmission emission);

    // Starts emitting (from the cycle's start when stopped; resumes when paused).
    void Play(bool withChildren = true);
    // Stops emitting; the particles out live on unless asked to clear.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Freezes emission and particles until the next Play.
    void Pause(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // This effect (or, with children, any below) is playing: emitting, or a finished cycle's particles
    // still out. Paused and stopped effects are not playing.
    bool IsPlaying(bool withChildren = true) const;
    bool IsPaused(bool withChildren = true) const;
    bool IsStopped() const { return _state == State::Stopped; }
    // Playing or any particle out (here or below, with children).
    bool IsAlive(bool withChildren = true) const;
    bool IsEmitting() const;

    // The live particles, oldest first is not guaranteed.
    const std::vector<Particle>& Particles() const { return _particles; }
    size_t ParticleCount() const { return _particles.size(); }
    ParticleSpace Space() const { return _emission.space; }
    // Seconds into the current cycle (including the start delay).
    float PlaybackTime() const { return _time; }

    ParticleMaterial& Material() { return _material; }
    const ParticleMaterial& Material() const { return _material; }
    // "_MainTex" (the only texture slot) takes the texture; other names log a line.
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

    // Simulates seconds of game time (Update calls this with the frame's time).
    void Advance(float seconds);

    // Every enabled effect whose object is active, in the order they were enabled; the renderer draws
    // from this list.
    static const std::vector<ParticleEffect*>& All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Describe(nlohmann::json& out) const override;

private:
    enum class State : uint8_t { Stopped, Playing, Paused };

    ParticleEffect(ParticleEmission emission, bool takeRoom);
    // Room for maxParticles: a spare buffer of an effect that is gone, or new.
    void TakeRoom();
    void Emit(int count, const Mat4& toSpace, const Quat& rotationToSpace);
    // Tables of the colour and size curves, so that a particle's update is two look-ups.
    void BuildCurves();
    float Random01();
    float Draw(const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); }
    template <class Fn>
    void ForEach(bool withChildren, Fn&& fn);
    template <class Fn>
    bool Any(bool withChildren, Fn&& fn) const;

    static constexpr int kCurveSteps = 64;

    ParticleEmission _emission;
    ParticleMaterial _material;
    std::array<Vec4, kCurveSteps + 1> _colorCurve;
    std::array<float, kCurveSteps + 1> _sizeCurve;
    std::vector<Particle> _particles;
    State _state = State::Stopped;
    bool _cycleDone = false;
    float _time = 0;
    float _emitCarry = 0;
    uint32_t _rng;
    bool _registered = false;
};

}  // namespace engine
