/*
 * Builds time-sorted key lists, evaluates them as cubic Hermite curves and reads them from
 * template data. The constructor and AddKey keep `_keys` in time order, which the binary searches
 * in Evaluate and AddKey depend on. SmoothKey derives slopes from neighbouring keys, while an
 * infinite tangent turns its segment into a step. ReadAnimationCurve gathers the keys first, then
 * fills in missing slopes and assigns the finished curve last.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order; ReadAnimationCurve relies on this.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so they get slope 0. With both tangents on the chord the
    // cubic becomes a line: (0, 0) to (2, 4) gives slope 2.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.f;
    // The negated test also sends a NaN time to the first value. With the next check it leaves a
    // time inside the span, so the search finds a key on both sides.
    if (!(time > _keys.front().time)) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // First key after `time`; the segment is [hi - 1, hi].
    const auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    // An infinite tangent on either side of the segment makes a step; in the polynomial it could
    // produce NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Slopes are per time unit but s runs 0 to 1, hence the scaling by dt. Flat tangents, values 0
    // and 1 and s = 0.25 give 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    const float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    return (2.f * s3 - 3.f * s2 + 1.f) * a.value + (s3 - 2.f * s2 + s) * m0 +
           (3.f * s2 - 2.f * s3) * b.value + (s3 - s2) * m1;
}

float AnimationCurve::EvaluateNormalized(float progress) const {
    if (_keys.empty()) return 0.f;
    // Keys from time 2 to 6 with progress 0.25 evaluate at time 3.
    return Evaluate(StartTime() + progress * (EndTime() - StartTime()));
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != _keys.end() && it->time == key.time) {
        *it = key;
    } else {
        // Inserting can invalidate iterators, so the returned one is kept for the index.
        it = _keys.insert(it, key);
    }
    return static_cast<int>(it - _keys.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    const int i = AddKey(Keyframe{time, value, 0.f, 0.f});
    SmoothKey(static_cast<size_t>(i));
    // The neighbours' slopes depend on the new key, so they are recomputed too, replacing tangents
    // set there before.
    if (i > 0) SmoothKey(static_cast<size_t>(i - 1));
    if (i + 1 < Length()) SmoothKey(static_cast<size_t>(i + 1));
    return i;
}

void AnimationCurve::SmoothTangents() {
    for (size_t i = 0; i < _keys.size(); ++i) SmoothKey(i);
}

void AnimationCurve::SmoothKey(size_t i) {
    // Slope through the neighbours (one-sided at the ends): a Catmull-Rom style curve.
    const size_t lo = i > 0 ? i - 1 : i;
    const size_t hi = i + 1 < _keys.size() ? i + 1 : i;
    // Keys (0, 0), (1, 3), (2, 4) give the middle one 4 / 2 = 2 and the first 3. A lone key has dt
    // 0 and gets slope 0.
    const float dt = _keys[hi].time - _keys[lo].time;
    const float slope = dt > 0.f ? (_keys[hi].value - _keys[lo].value) / dt : 0.f;
    _keys[i].inTangent = slope;
    _keys[i].outTangent = slope;
}

namespace {

float ReadTangent(const FieldValue& j, FieldReadContext& ctx) {
    if (j.IsNumber()) return j.GetFloat();
    if (j.IsString()) {
        const std::string s = j.GetString();
        if (s == "inf" || s == "+inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    // No value follows, so this relies on Fail not returning.
    ctx.Fail("wrong tangent (number or \"inf\" expected)");
}

float ReadNumber(const FieldValue& j, FieldReadContext& ctx, const char* what) {
    if (!j.IsNumber()) ctx.Fail(std::string("curve key: ") + what + " must be a number");
    return j.GetFloat();
}

}  // namespace

void ReadAnimationCurve(AnimationCurve& v, const FieldValue& j, FieldReadContext& ctx) {
    if (!j.IsArray()) ctx.Fail("wrong value type (list of curve keys expected)");
    std::vector<Keyframe> keys;
    std::vector<bool> smooth;
    for (size_t n = 0; n < j.Size(); ++n) {
        const FieldValue k = j.At(n);
        Keyframe key;
        bool hasTangents = false;
        if (k.IsArray()) {
            if (k.Size() != 2 && k.Size() != 4) ctx.Fail("curve key: 2 or 4 numbers expected");
            key.time = ReadNumber(k.At(0), ctx, "time");
            key.value = ReadNumber(k.At(1), ctx, "value");
            if (k.Size() == 4) {
                key.inTangent = ReadTangent(k.At(2), ctx);
                key.outTangent = ReadTangent(k.At(3), ctx);
                hasTangents = true;
            }
        } else if (k.IsObject()) {
            if (!k.Contains("time") || !k.Contains("value"))
                ctx.Fail("curve key: \"time\" and \"value\" expected");
            key.time = ReadNumber(k.Member("time"), ctx, "time");
            key.value = ReadNumber(k.Member("value"), ctx, "value");
            // One given tangent is enough to skip smoothing; the other then stays 0.
            hasTangents = k.Contains("inTangent") || k.Contains("outTangent");
            if (k.Contains("inTangent")) key.inTangent = ReadTangent(k.Member("inTangent"), ctx);
            if (k.Contains("outTangent")) key.outTangent = ReadTangent(k.Member("outTangent"), ctx);
        } else {
            ctx.Fail("curve key: list or object expected");
        }
        keys.push_back(key);
        smooth.push_back(!hasTangents);
    }
    // Smooth tangents come from the sorted neighbours; keys given with tangents keep theirs.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Must order as the constructor does, so that order[n] and smoothed.Keys()[n] mean the same
    // key even when times are equal.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
    AnimationCurve smoothed(keys);
    smoothed.SmoothTangents();
    std::vector<Keyframe> sorted;
    for (size_t n = 0; n < order.size(); ++n) {
        Keyframe k = keys[order[n]];
        if (smooth[order[n]]) {
            k.inTangent = smoothed.Keys()[n].inTangent;
            k.outTangent = smoothed.Keys()[n].outTangent;
        }
        sorted.push_back(k);
    }
    v = AnimationCurve(std::move(sorted));
}

}  // namespace vx
