#pragma once
#include <vector>

#include "platform/assets/ComponentRegistry.h"

namespace vx {

/// One key of an animation curve: value at a time, with the slopes (value per time unit) on either side.
/// An infinite tangent makes the curve hold the key's value until the next key (a step).
struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
};

/// Keyframed curve with cubic Hermite segments between keys, held flat before the first and after the
/// last key. Eases tweens (progress mapped onto the keys' time span) and drives editor-made pulses.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Smooth start and stop from (t0, v0) to (t1, v1) (flat tangents).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// Value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
    /// Value at `progress` 0..1 of the keys' time span (first key's time to last key's time).
    float EvaluateNormalized(float progress) const;

    /// Inserts a key in time order (a key at an existing time replaces it); returns its index.
    int AddKey(const Keyframe& key);
    /// Inserts a key with tangents taken from its neighbours.
    int AddKey(float time, float value);
    /// Sets every key's tangents from its neighbours (a smooth curve through the values).
    void SmoothTangents();

    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }
    bool Empty() const { return _keys.empty(); }
    /// Time of the first and of the last key (0 without keys).
    float StartTime() const { return _keys.empty() ? 0.f : _keys.front().time; }
    float EndTime() const { return _keys.empty() ? 0.f : _keys.back().time; }

private:
    void SmoothKey(size_t i);
    std::vector<Keyframe> _keys;  // sorted by time
};

/// Template field: a list of keys, each [time, value], [time, value, inTangent, outTangent] or
/// {"time", "value", "inTangent", "outTangent"}; keys without tangents get smooth ones; a tangent of "inf"
/// holds the value (a step).
void ReadAnimationCurve(AnimationCurve& v, const FieldValue& j, FieldReadContext& ctx);

template <>
struct FieldCodec<AnimationCurve> {
    static void Read(AnimationCurve& v, const FieldValue& j, FieldReadContext& ctx) {
        ReadAnimationCurve(v, j, ctx);
    }
    static void Copy(AnimationCurve& dst, const AnimationCurve& src, const CloneMap&) { dst = src; }
};

}  // namespace vx
