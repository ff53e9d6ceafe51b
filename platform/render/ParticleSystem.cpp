/*
 * Runs particle emitters on the CPU. Each system keeps a pool sized once in OnCreate(), and the
 * first _count entries are the live particles, in no fixed order. StepAll() drives the listed
 * systems: Advance() ages and moves the live ones, then emits new ones through Spawn(), and the
 * stop actions of finished systems follow. Play, Stop, Clear, Pause and Simulate change the same
 * _playing, _paused and _count state, for one system or for its object's whole tree.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace vx {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float MaxStep = 1.f / 30.f;  // Simulate() splits long spans so that motion stays smooth

uint64_t NextSeed() {
    // Effects draw from their own generators: the game's seeded generator must not depend on how many
    // particles a window's real frame times happened to emit.
    static uint64_t counter = 0x9E3779B97F4A7C15ull;
    counter += 0x9E3779B97F4A7C15ull;
    // The low bit keeps the seed from being zero: the xorshift in Rand() could never leave a zero
    // state, and Rand() takes zero to mean not seeded yet.
    return counter | 1;
}

}  // namespace

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren || !Object()) {
        f(*this);
        return;
    }
    // Kept with its capacity: game code plays effects on events, which must not allocate. The calls below
    // only set fields, so no second walk can start while this one runs.
    static std::vector<ParticleSystem*> all;
    all.clear();
    Object()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all) f(*p);
}

// Returns a value in [0, 1). The top 24 bits fit a float exactly, so the largest result is (2^24 -
// 1) / 2^24 and never rounds up to 1.
float ParticleSystem::Rand() {
    if (_rng == 0) _rng = NextSeed();
    _rng ^= _rng << 13;
    _rng ^= _rng >> 7;
    _rng ^= _rng << 17;
    return static_cast<float>(_rng >> 40) / static_cast<float>(1ull << 24);
}

// Also called by Emit() and Advance() when they find the pool empty, so a second run must be
// harmless: the size comes out the same and the generator keeps its state. Spawn() checks the
// pool's size, not maxParticles, so changing the field later has no effect by itself.
void ParticleSystem::OnCreate() {
    maxParticles = std::clamp(maxParticles, 1, 10000);
    _particles.resize(static_cast<size_t>(maxParticles));
    if (_rng == 0) _rng = NextSeed();
}

void ParticleSystem::OnEnable() {
    ListedComponent::OnEnable();
    if (playOnAwake) {
        _count = 0;
        _paused = false;
        _playing = true;
        Restart();
    }
}

// Rewinds the clock and fires the first burst; later bursts come from Advance() as a looping clock
// wraps. Live particles and _playing are left to the caller.
void ParticleSystem::Restart() {
    _time = 0.f;
    _emitDebt = 0.f;
    _finished = false;
    if (burstCount > 0) Emit(burstCount);
}

// A system that is already playing is only unpaused, keeping its clock and particles.
void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p._paused = false;
        if (!p._playing) {
            p._playing = true;
            p.Restart();
        }
    });
}

// Without `clear`, live particles age out naturally, since Advance() moves them whether or not the
// system plays; clearing _paused lets that happen. A system stopped this way does not reach the
// finished state, so its stop action does not run.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& p) {
        p._playing = false;
        p._paused = false;
        if (clear) p._count = 0;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p._count = 0; });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p._paused = true; });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForTree(withChildren, [t, restart](ParticleSystem& p) {
        if (restart) p._count = 0;
        if (restart || !p._playing) {
            p._playing = true;
            p.Restart();
        }
        // A `t` of 0.05 runs as one step of 0.0333 and one of 0.0167. Advance() is called
        // directly, so a paused system moves too; a negative `t` runs no step.
        for (float left = std::max(0.f, t); left > 0.f; left -= MaxStep) p.Advance(std::min(left, MaxStep));
        p._paused = true;
    });
}

void ParticleSystem::Emit(int count) {
    if (_particles.empty()) OnCreate();
    const glm::mat4& world = GetTransform() ? GetTransform()->LocalToWorld() : glm::mat4(1.f);
    for (int i = 0; i < count; ++i) Spawn(world);
}

void ParticleSystem::Spawn(const glm::mat4& world, bool moving) {
    // A full pool drops the new particle rather than replacing an old one.
    if (_count >= _particles.size()) return;
    Particle& p = _particles[_count++];
    const float phi = Rand() * 2 * Pi;
    if (!moving) {
        // The same draws as below, in the same order, so that lifetimes and sizes come out the same.
        for (int i = shape == ParticleShape::Box ? 4 : 3; i > 0; --i) Rand();
        p.position = worldSpace ? glm::vec3(world[3]) : glm::vec3(0.f);  // at the emitter
        p.velocity = glm::vec3(0.f);
    } else {
        glm::vec3 pos(0.f), dir(0.f, 1.f, 0.f);
        switch (shape) {
            case ParticleShape::Cone: {
                // The square root spreads particles evenly over the disc: a draw of 0.25 gives
                // half the radius, which encloses a quarter of the area. Position and direction
                // share phi, so particles lean outwards from the axis.
                const float r = shapeRadius * std::sqrt(Rand());
                const float th = glm::radians(shapeAngle) * std::sqrt(Rand());
                pos = {r * std::cos(phi), 0.f, r * std::sin(phi)};
                dir = {std::sin(th) * std::cos(phi), std::cos(th), std::sin(th) * std::sin(phi)};
                break;
            }
            case ParticleShape::Sphere: {
                // An even z in [-1, 1) gives even directions over the sphere, and the cube root
                // below fills its volume evenly: a draw of 0.125 lands at half the radius.
                const float z = Rand() * 2 - 1, s = std::sqrt(std::max(0.f, 1 - z * z));
                dir = {s * std::cos(phi), z, s * std::sin(phi)};
                pos = dir * shapeRadius * std::cbrt(Rand());
                break;
            }
            case ParticleShape::Box:
                pos = (glm::vec3(Rand(), Rand(), Rand()) - 0.5f) * shapeBox;
                break;
        }
        const float speed = glm::mix(startSpeed.x, startSpeed.y, Rand());
        if (worldSpace) {
            p.position = glm::vec3(world * glm::vec4(pos, 1.f));
            const glm::vec3 d = glm::mat3(world) * dir;
            // Normalizing keeps the object's scale out of the speed; a direction flattened to zero
            // by the matrix falls back to the local one.
            p.velocity = (glm::length(d) > 0 ? glm::normalize(d) : dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
    }
    p.age = 0.f;
    // The lower limit keeps ColorOf() and SizeOf() from dividing by zero.
    p.lifetime = std::max(1e-3f, glm::mix(startLifetime.x, startLifetime.y, Rand()));
    p.size = glm::mix(startSize.x, startSize.y, Rand());
}

void ParticleSystem::Advance(float dt, bool moving) {
    if (dt <= 0.f) return;
    if (_particles.empty()) OnCreate();
    // Age and move the live particles first; the ones born this step start fresh.
    const glm::vec3 g(0.f, -9.81f * gravity, 0.f);
    // Clamped so that strong drag stops a particle instead of reversing it: drag 20 over 0.1 s
    // would otherwise give a factor of -1.
    const float keep = std::max(0.f, 1.f - drag * dt);
    for (size_t i = 0; i < _count;) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap, and `i` stays put so that it is aged in this
            // step too.
            p = _particles[--_count];
            continue;
        }
        if (moving) {
            p.velocity = (p.velocity + g * dt) * keep;
            p.position += p.velocity * dt;
        }
        ++i;
    }
    if (_playing) {
        // A duration of zero would keep the wrap loop below from ending.
        const float d = std::max(duration, 1e-3f);
        const float before = _time;
        _time += dt;
        float emitting = 0.f;
        if (looping) {
            emitting = dt;
            const glm::mat4& world = GetTransform()->LocalToWorld();
            while (_time >= d) {
                _time -= d;
                for (int i = 0; i < burstCount; ++i) Spawn(world, moving);
            }
        } else if (before < d) {
            // A one-shot system emits only for the part of the step inside its duration: from 0.95
            // with duration 1 and dt 0.1, that is 0.05 s.
            emitting = std::min(dt, d - before);
        }
        // Carries the fraction between steps: rate 25 at dt 0.1 owes 2.5, so two are born now and
        // three next step. Particles dropped by a full pool are not owed again.
        _emitDebt += rateOverTime * emitting;
        if (_emitDebt >= 1.f) {
            const int n = static_cast<int>(_emitDebt);
            _emitDebt -= static_cast<float>(n);
            const glm::mat4& world = GetTransform()->LocalToWorld();
            for (int i = 0; i < n; ++i) Spawn(world, moving);
        }
        // A one-shot system finishes only once its last particle has died, so a stop action does
        // not cut off visible particles.
        if (!looping && _time >= d && _count == 0) {
            _playing = false;
            _finished = true;
        }
    }
}

// A paused system still counts as alive while _playing is set, and a stopped one does until its
// particles are gone.
bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_playing || _count > 0) return true;
    if (!withChildren || !Object()) return false;
    for (const auto& ch : Object()->Children())
        if (auto* p = ch->GetComponentInChildren<ParticleSystem>(true); p && p->IsAlive(true)) return true;
    return false;
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    return glm::mix(startColor, endColor, std::clamp(p.age / p.lifetime, 0.f, 1.f));
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // Size 2 with endSizeScale 0.5 is 1.5 at half the lifetime.
    return p.size * glm::mix(1.f, endSizeScale, std::clamp(p.age / p.lifetime, 0.f, 1.f));
}

bool ParticleSystem::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    // With nothing live, `min` and `max` are left untouched.
    if (_count == 0) return false;
    glm::vec3 lo(1e30f), hi(-1e30f);
    float big = 0.f;
    for (size_t i = 0; i < _count; ++i) {
        lo = glm::min(lo, _particles[i].position);
        hi = glm::max(hi, _particles[i].position);
        big = std::max(big, SizeOf(_particles[i]));
    }
    if (worldSpace) {
        min = lo - glm::vec3(big);
        max = hi + glm::vec3(big);
    } else {
        // Padding is added before the transform, so the object's scale widens it as well.
        TransformBox(GetTransform()->LocalToWorld(), lo - glm::vec3(big), hi + glm::vec3(big), min, max);
    }
    return true;
}

void ParticleSystem::StepAll(float dt, bool moving) {
    bool anyFinished = false;
    for (ParticleSystem* p : Listed()) {
        if (!p->_paused) p->Advance(dt, moving);
        // Read for paused systems too, because one that finished inside Simulate() is left paused
        // and still needs its stop action.
        anyFinished |= p->_finished;
    }
    if (!anyFinished) return;
    // Stop actions change the list (deactivation), so find one, act, and look again.
    for (bool again = true; again;) {
        again = false;
        for (ParticleSystem* p : Listed()) {
            if (!p->_finished) continue;
            // Cleared before acting, so a rescan does not act twice on one system and the outer
            // loop comes to an end.
            p->_finished = false;
            if (p->stopAction == ParticleStopAction::Destroy) {
                Engine::Get().Destroy(p->Object());
            } else if (p->stopAction == ParticleStopAction::Disable) {
                p->Object()->SetActive(false);
                again = true;
                break;
            }
        }
    }
}

// Lists the settings only; running state such as _count and _time stays out.
VX_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem", [](FieldList<ParticleSystem>& f) {
    Renderer::AddFields(f);
    f.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSizeScale", &ParticleSystem::endSizeScale)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeBox", &ParticleSystem::shapeBox)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("stopAction", &ParticleSystem::stopAction);
});

}  // namespace vx
