#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/render/Renderer.h"

namespace vx {

/// Where new particles start and which way they fly.
enum class ParticleShape { Cone = 0, Sphere = 1, Box = 2 };
/// What a finished (non-looping, all particles gone) system does to its object.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

/// A particle effect simulated on the CPU and drawn as camera-facing quads. Playing advances with game
/// time each frame (the render phase); Simulate() advances by hand and leaves the system paused, so a
/// caller driving it by real time keeps it at normal speed under any time scale. Child systems follow
/// Play/Stop/Clear/Simulate when asked `withChildren`.
class ParticleSystem : public ListedComponent<ParticleSystem, ListRemoval::SwapLast, Renderer> {
public:
    // Editor fields.
    float duration = 1.f;  ///< seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;            ///< starts playing whenever it becomes active
    glm::vec2 startLifetime{1.f, 1.f};  ///< seconds, random between x and y
    glm::vec2 startSpeed{2.f, 2.f};     ///< units/s along the shape's direction
    glm::vec2 startSize{0.3f, 0.3f};    ///< quad edge, units
    float endSizeScale = 1.f;           ///< size at the end of life as a multiple of the start size
    glm::vec4 startColor{1.f};
    glm::vec4 endColor{1.f, 1.f, 1.f, 0.f};  ///< colour at the end of life (linear over life)
    float rateOverTime = 10.f;               ///< particles per second while emitting
    int burstCount = 0;                      ///< particles emitted at once when a cycle starts
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.f;   ///< cone half angle, degrees (around local +Y)
    float shapeRadius = 0.1f;  ///< cone base / sphere radius
    glm::vec3 shapeBox{1.f};   ///< box edge lengths
    float gravity = 0.f;       ///< multiple of 9.81 units/s^2 downwards
    float drag = 0.f;          ///< fraction of velocity lost per second
    bool worldSpace = false;   ///< particles stay where they were emitted (else move with the object)
    int maxParticles = 64;
    ParticleStopAction stopAction = ParticleStopAction::None;

    struct Particle {
        glm::vec3 position;  ///< world space, or local when !worldSpace
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
    };

    /// Starts (or resumes) playing; a stopped system restarts its cycle and emits its burst.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Pauses without removing particles.
    void Pause(bool withChildren = true);
    /// Advances by `t` seconds (restarting first when `restart`), then stays paused until Play.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    /// Emits `count` particles now.
    void Emit(int count);

    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    bool IsEmitting() const { return _playing && (looping || _time < duration); }
    /// Playing or holding live particles (children too when asked).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(_count); }
    /// Seconds into the current cycle.
    float Time() const { return _time; }
    /// Starts this system's own random draws over from `seed`, for an effect that must repeat exactly.
    void Reseed(uint64_t seed) { _rng = seed | 1; }
    std::span<const Particle> Particles() const { return {_particles.data(), _count}; }
    /// Colour and size of a particle now (over-life curves applied).
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    RendererKind Kind() const override { return RendererKind::Particles; }
    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;

    /// Frame step of every active system by `dt` seconds of game time (paused ones excepted). Without
    /// `moving` (a run that draws nothing) particles are born, age and die exactly as with it, and their
    /// systems finish on the same frame, but their places are not worked out: new ones sit at the emitter.
    static void StepAll(float dt, bool moving = true);

    void OnCreate() override;
    /// Joins the list of systems to step, then starts playing when `playOnAwake`.
    void OnEnable() override;

private:
    template <class F>
    void ForTree(bool withChildren, F&& f);
    void Advance(float dt, bool moving = true);
    void Restart();
    float Rand();
    void Spawn(const glm::mat4& world, bool moving = true);

    std::vector<Particle> _particles;  // capacity maxParticles, filled up to _count
    size_t _count = 0;
    float _time = 0.f;
    float _emitDebt = 0.f;
    bool _playing = false;
    bool _paused = false;
    bool _finished = false;  // stop action due
    uint64_t _rng = 0;
};

}  // namespace vx
