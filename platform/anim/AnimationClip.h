#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationEventArg.h"
#include "platform/assets/FieldValue.h"

namespace vx {

/// Which part of a transform a curve drives.
enum class AnimChannel : uint8_t { Position, Rotation, Scale };

/// How values between two keys are found.
enum class AnimInterp : uint8_t {
    Linear,  ///< straight line (rotations: shortest arc)
    Smooth,  ///< cubic through the keys, flat at the first and last key
    Step     ///< holds each key until the next
};

/// Key-framed movement of child transforms, loaded by path from a JSON asset:
/// {"length": s, "loop": bool, "curves": [{"path": "Bip001/Arm", "property": "position" | "rotation" |
/// "quaternion" | "scale", "interp": "linear" | "smooth" | "step", "keys": [[t, x, y, z], ...]}],
/// "events": [{"time": s, "function": "Name", "float": f, "int": i, "string": "s"}]}.
/// "rotation" keys are Euler degrees (z, then x, then y, like Transform), interpolated per angle so a key
/// of 360 turns a full circle; "quaternion" keys are [t, x, y, z, w]. "length" defaults to the last key or
/// event time. Paths are relative to the animating object ("" is the object itself). Immutable once loaded.
class AnimationClip {
public:
    /// One animated property of one transform.
    struct Curve {
        std::string path;                             ///< below the animating object; "" is the object
        AnimChannel channel = AnimChannel::Position;  ///< the property driven
        bool euler = false;                           ///< rotation keyed as Euler degrees
        AnimInterp interp = AnimInterp::Linear;       ///< how values between keys are found
        std::vector<float> times;                     ///< ascending key times, seconds, never empty
        std::vector<glm::vec4> values;  ///< xyz (position, scale, Euler) or unit quaternion x, y, z, w
    };
    /// A call at a clip time to the handlers on the animating object.
    struct Event {
        float time = 0.f;                       ///< clip seconds, >= 0
        std::string function;                   ///< name handed to the receivers, never empty
        AnimationEventArg arg;                  ///< the optional argument
        mutable bool warnedNoReceiver = false;  ///< a missing receiver is logged once per event
    };

    /// The clip at `path` ("Anim/run" is assets/Anim/run.json), loaded once and shared; ContentError when
    /// missing or malformed.
    static std::shared_ptr<const AnimationClip> Load(std::string_view path);
    /// Builds a clip from a parsed clip file, not cached; `source` names it in errors. ContentError on a
    /// malformed entry or an unknown key.
    static std::shared_ptr<AnimationClip> FromJson(const FieldValue& j, std::string source);
    /// Forgets cached clips (live users keep theirs); the next Load reads the file again.
    static void ClearCache();

    /// Asset path (or the source given to FromJson).
    const std::string& Path() const { return _path; }
    /// Last path segment: the clip's name for Play(name).
    std::string_view Name() const;
    /// Length in seconds (may be 0 for a single pose).
    float Length() const { return _length; }
    /// Length used for time arithmetic: never 0 (a zero-length clip counts as 1 s).
    float EffectiveLength() const { return _length > 0.f ? _length : 1.f; }
    /// Playback wraps around at Length() instead of holding the last pose.
    bool Loop() const { return _loop; }
    /// The curves, at most one per path and channel; views into the clip, alive as long as it.
    std::span<const Curve> Curves() const { return _curves; }
    /// Events sorted by time.
    std::span<const Event> Events() const { return _events; }

    /// Clip time (seconds) at which to sample for a playback time `t`: wrapped when looping, else clamped;
    /// 0 for a zero-length clip.
    double SampleTime(double t) const;
    /// Value of `c` at clip time `t` (seconds; before the first key or after the last it holds that key): xyz
    /// for position and scale, a unit quaternion (x, y, z, w) for rotations.
    static glm::vec4 Sample(const Curve& c, float t);
    /// Calls fn(event) for each event crossed when playback moves from `from` to `to` (unwrapped seconds):
    /// forward, events with from <= time < to, in order and once per loop cycle; backward, to < time <= from.
    /// fn returns false to stop.
    template <class F>
    void ForEachEventCrossed(double from, double to, F&& fn) const;

private:
    std::string _path;
    float _length = 0.f;
    bool _loop = false;
    std::vector<Curve> _curves;
    std::vector<Event> _events;
};

template <class F>
void AnimationClip::ForEachEventCrossed(double from, double to, F&& fn) const {
    if (_events.empty() || from == to) return;
    constexpr long MaxCycles = 16;  // a tiny looping clip in a long frame fires a bounded number of times
    const double len = EffectiveLength();
    if (to > from) {
        long k0 = 0, k1 = 0;
        if (_loop) {
            k0 = static_cast<long>(std::floor(from / len));
            k1 = std::min(static_cast<long>(std::floor(to / len)), k0 + MaxCycles);
        }
        for (long k = k0; k <= k1; ++k)
            for (const Event& e : _events) {
                const double at = e.time + static_cast<double>(k) * (_loop ? len : 0.0);
                if (at >= from && at < to && !fn(e)) return;
            }
    } else {
        long k0 = 0, k1 = 0;
        if (_loop) {
            k0 = static_cast<long>(std::floor(from / len));
            k1 = std::max(static_cast<long>(std::floor(to / len)), k0 - MaxCycles);
        }
        for (long k = k0; k >= k1; --k)
            for (auto it = _events.rbegin(); it != _events.rend(); ++it) {
                const double at = it->time + static_cast<double>(k) * (_loop ? len : 0.0);
                if (at > to && at <= from && !fn(*it)) return;
            }
    }
}

}  // namespace vx
