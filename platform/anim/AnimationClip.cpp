/*
 * Turns JSON clip files into checked, shared clips and samples their curves. Load resolves the
 * path and asks the cache, which runs FromJson on a miss; FromJson parses curves and events and
 * throws ContentError at the first bad entry. Sampling leans on what parsing has established: each
 * curve has at least one key, key times strictly increase, and quaternion keys have unit length.
 * For playback, SampleTime first maps running time into the clip, and Sample then evaluates one
 * curve at that clip time.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {

using nlohmann::json;

// Cached by the file the path resolves to, so a changed asset root never serves a stale clip.
AssetCache<const AnimationClip>& Cache() {
    // A function-local static is built on first use, which avoids depending on the initialization
    // order of other files.
    static AssetCache<const AnimationClip> cache;
    return cache;
}

// Being noreturn lets the parsers below end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& why) {
    throw ContentError(source + ": " + where + ": " + why);
}

// The finite check runs on the converted float, the form in which curves and events store the
// number.
float Number(const json& j, const std::string& source, const std::string& where) {
    if (!j.is_number()) Fail(source, where, "number expected");
    const float v = j.get<float>();
    if (!std::isfinite(v)) Fail(source, where, "finite number expected");
    return v;
}

// "rotation" and "quaternion" both drive the Rotation channel, and euler alone tells them apart. A
// clip therefore cannot hold both for one path, since FromJson rejects a second curve on the same
// channel.
AnimChannel ParseProperty(const std::string& p, bool& euler, const std::string& source,
                          const std::string& where) {
    euler = false;
    if (p == "position") return AnimChannel::Position;
    if (p == "scale") return AnimChannel::Scale;
    if (p == "quaternion") return AnimChannel::Rotation;
    if (p == "rotation") {
        euler = true;
        return AnimChannel::Rotation;
    }
    Fail(source, where, "unknown property \"" + p + "\" (position, rotation, quaternion or scale)");
}

AnimInterp ParseInterp(const std::string& s, const std::string& source, const std::string& where) {
    if (s == "linear") return AnimInterp::Linear;
    if (s == "smooth") return AnimInterp::Smooth;
    if (s == "step") return AnimInterp::Step;
    Fail(source, where, "unknown interpolation \"" + s + "\" (linear, smooth or step)");
}

AnimationClip::Curve ParseCurve(const json& c, const std::string& source, const std::string& where) {
    if (!c.is_object()) Fail(source, where, "curve must be an object");
    AnimationClip::Curve curve;
    // A curve without a path gets the empty one, which means the animating object itself.
    const json* path = c.contains("path") ? &c["path"] : nullptr;
    if (path && !path->is_string()) Fail(source, where + ".path", "string expected");
    curve.path = path ? path->get<std::string>() : std::string();
    if (!c.contains("property") || !c["property"].is_string())
        Fail(source, where + ".property", "string expected");
    curve.channel = ParseProperty(c["property"].get<std::string>(), curve.euler, source, where + ".property");
    if (c.contains("interp")) {
        if (!c["interp"].is_string()) Fail(source, where + ".interp", "string expected");
        curve.interp = ParseInterp(c["interp"].get<std::string>(), source, where + ".interp");
    }
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        Fail(source, where + ".keys", "non-empty list of keys expected");
    const bool quat = curve.channel == AnimChannel::Rotation && !curve.euler;
    // Counts the time as well: t plus x, y, z, or t plus x, y, z, w.
    const size_t width = quat ? 5 : 4;
    const json& keys = c["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        const json& k = keys[i];
        if (!k.is_array() || k.size() != width)
            Fail(source, at, quat ? "[t, x, y, z, w] expected" : "[t, x, y, z] expected");
        const float t = Number(k[0], source, at);
        // Equal times are refused too, because sampling divides by the distance between
        // neighbouring keys.
        if (!curve.times.empty() && t <= curve.times.back()) Fail(source, at, "key times must increase");
        if (t < 0.f) Fail(source, at, "key time below 0");
        // For three-component keys w stays 0.
        glm::vec4 v(0.f);
        for (size_t n = 1; n < width; ++n) v[static_cast<int>(n - 1)] = Number(k[n], source, at);
        if (quat) {
            // Normalizing here accepts hand-written keys that are slightly off unit length; one
            // near zero has no direction to keep and is an error.
            const float len = glm::length(v);
            if (len < 1e-6f) Fail(source, at, "zero quaternion");
            v /= len;
            // Neighbouring keys on the same hemisphere, so interpolation takes the short way.
            if (!curve.values.empty() && glm::dot(v, curve.values.back()) < 0.f) v = -v;
        }
        curve.times.push_back(t);
        curve.values.push_back(v);
    }
    return curve;
}

// Time and function are required, and the argument fields keep their defaults when absent. Any
// other key is an error, so a misspelled argument name cannot pass unnoticed.
AnimationClip::Event ParseEvent(const json& e, const std::string& source, const std::string& where) {
    if (!e.is_object()) Fail(source, where, "event must be an object");
    AnimationClip::Event ev;
    if (!e.contains("time")) Fail(source, where + ".time", "missing");
    ev.time = Number(e["time"], source, where + ".time");
    if (ev.time < 0.f) Fail(source, where + ".time", "below 0");
    if (!e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty())
        Fail(source, where + ".function", "non-empty string expected");
    ev.function = e["function"].get<std::string>();
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& key = it.key();
        if (key == "time" || key == "function") continue;
        if (key == "float") {
            ev.arg.floatParameter = Number(*it, source, where + ".float");
        } else if (key == "int") {
            if (!it->is_number_integer()) Fail(source, where + ".int", "integer expected");
            ev.arg.intParameter = it->get<int>();
        } else if (key == "string") {
            if (!it->is_string()) Fail(source, where + ".string", "string expected");
            ev.arg.stringParameter = it->get<std::string>();
        } else {
            Fail(source, where + "." + key, "unknown event key");
        }
    }
    return ev;
}

// Cubic Hermite between keys i and i+1 with finite-difference tangents, flat at both ends.
glm::vec4 SmoothBetween(const AnimationClip::Curve& c, size_t i, float t) {
    // The caller guarantees that key i + 1 exists and that t lies between the two keys. With
    // values 0, 1, 4 at times 0, 1, 2, the tangent at the middle key is (4 - 0) / (2 - 0) = 2. At
    // t = 0.5 the result is 0.5 * 1 - 0.125 * 2 = 0.25, where a straight line would give 0.5.
    const size_t n = c.times.size();
    const float t0 = c.times[i], t1 = c.times[i + 1];
    const float h = t1 - t0;
    const float s = (t - t0) / h;
    auto tangent = [&](size_t k) -> glm::vec4 {
        // The end keys lack a neighbour on one side, so their slope is set to zero; a curve with
        // two keys eases in and out.
        if (k == 0 || k + 1 >= n) return glm::vec4(0.f);
        return (c.values[k + 1] - c.values[k - 1]) / (c.times[k + 1] - c.times[k - 1]);
    };
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per second while s runs from 0 to 1, so they are scaled by the key distance h.
    return h00 * c.values[i] + h10 * h * tangent(i) + h01 * c.values[i + 1] + h11 * h * tangent(i + 1);
}

glm::vec4 ToQuatVec(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
    AssetStore& store = AssetStore::Get();
    // The resolved file name is only the cache key; the clip itself is loaded, and named in
    // errors, by the path the caller gave.
    const std::string file = store.FileFor(path, ".json").string();
    return Cache().GetOrLoad(file, [&] {
        const json j = AssetJson::Load(path);
        return std::shared_ptr<const AnimationClip>(FromJson(AssetJson::View(j), std::string(path)));
    });
}

void AnimationClip::ClearCache() {
    Cache().Clear();
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const FieldValue& value, std::string source) {
    const json& j = AssetJson::Json(value);
    if (!j.is_object()) Fail(source, "clip", "JSON object expected");
    auto clip = std::make_shared<AnimationClip>();
    clip->_path = std::move(source);
    // The source parameter has been moved from by now, so error messages must use the clip's own
    // copy.
    const std::string& src = clip->_path;
    // Checked before anything is parsed: a misspelled "length" or "loop" would otherwise quietly
    // fall back to its default.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key != "length" && key != "loop" && key != "curves" && key != "events")
            Fail(src, key, "unknown clip key");
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) Fail(src, "loop", "true or false expected");
        clip->_loop = j["loop"].get<bool>();
    }
    // Collects the latest key or event time, which becomes the length if the file gives none.
    float last = 0.f;
    if (j.contains("curves")) {
        const json& curves = j["curves"];
        if (!curves.is_array()) Fail(src, "curves", "list expected");
        for (size_t i = 0; i < curves.size(); ++i) {
            Curve c = ParseCurve(curves[i], src, "curves[" + std::to_string(i) + "]");
            // AnimationBinding maps curves with equal path and channel to one target, so a
            // duplicate would be blended with the first instead of replacing it.
            for (const Curve& other : clip->_curves)
                if (other.path == c.path && other.channel == c.channel)
                    Fail(src, "curves[" + std::to_string(i) + "]",
                         "a second curve for the same property of \"" + c.path + "\"");
            last = std::max(last, c.times.back());
            clip->_curves.push_back(std::move(c));
        }
    }
    if (j.contains("events")) {
        const json& events = j["events"];
        if (!events.is_array()) Fail(src, "events", "list expected");
        for (size_t i = 0; i < events.size(); ++i) {
            clip->_events.push_back(ParseEvent(events[i], src, "events[" + std::to_string(i) + "]"));
            last = std::max(last, clip->_events.back().time);
        }
        // ForEachEventCrossed walks the list in this order. The stable sort keeps events with
        // equal times in file order.
        std::stable_sort(clip->_events.begin(), clip->_events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }
    clip->_length = last;
    // An explicit length may differ from the last key. With the last key at 1.2 and length 2, the
    // final pose is held for 0.8 s; with length 1, playback never samples beyond 1.
    if (j.contains("length")) {
        clip->_length = Number(j["length"], src, "length");
        if (clip->_length < 0.f) Fail(src, "length", "below 0");
    }
    return clip;
}

// "Anim/run" gives "run", and a path without a slash is returned whole. The view points into the
// clip's path, so it must not outlive the clip.
std::string_view AnimationClip::Name() const {
    const std::string_view p = _path;
    const size_t slash = p.rfind('/');
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

// With length 2, a looping clip maps 5 to 1 and -0.5 to 1.5, while a clip that does not loop maps
// them to 2 and 0.
double AnimationClip::SampleTime(double t) const {
    if (_length <= 0.f) return 0.0;
    const double len = _length;
    if (_loop) {
        double w = std::fmod(t, len);
        // std::fmod keeps the sign of t, so times before zero need one length added to land inside
        // the clip.
        if (w < 0) w += len;
        return w;
    }
    return std::clamp(t, 0.0, len);
}

glm::vec4 AnimationClip::Sample(const Curve& c, float t) {
    const size_t n = c.times.size();
    glm::vec4 v;
    const bool quat = c.channel == AnimChannel::Rotation && !c.euler;
    // Both ends are handled first, so in the last branch t lies strictly between two keys and i +
    // 1 is a valid index.
    if (n == 1 || t <= c.times.front()) {
        v = c.values.front();
    } else if (t >= c.times.back()) {
        v = c.values.back();
    } else {
        // upper_bound finds the first key after t, and the one before it starts the segment. For
        // times 0, 1, 2 and t = 1 it finds index 2, so i is 1 and a key's own time belongs to the
        // segment it opens.
        const size_t i =
            static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.end(), t) - c.times.begin()) - 1;
        const float s = (t - c.times[i]) / (c.times[i + 1] - c.times[i]);
        switch (c.interp) {
            case AnimInterp::Step:
                v = c.values[i];
                break;
            case AnimInterp::Smooth:
                v = SmoothBetween(c, i, t);
                break;
            case AnimInterp::Linear:
                // Only quaternion keys use slerp, whose result is already of unit length and is
                // returned directly. Euler keys are mixed per angle like positions, so going from
                // 0 to 360 passes through 180 instead of standing still.
                if (quat) {
                    const glm::quat a(c.values[i].w, c.values[i].x, c.values[i].y, c.values[i].z);
                    const glm::quat b(c.values[i + 1].w, c.values[i + 1].x, c.values[i + 1].y,
                                      c.values[i + 1].z);
                    return ToQuatVec(glm::slerp(a, b, s));
                }
                v = glm::mix(c.values[i], c.values[i + 1], s);
                break;
        }
    }
    if (c.channel != AnimChannel::Rotation) return v;
    // Converting after interpolation keeps full turns; as quaternions, 0 and 360 degrees would be
    // the same rotation.
    if (c.euler) return ToQuatVec(EulerToQuat(glm::vec3(v)));
    // Smooth interpolation mixes quaternion components and leaves the unit length, so the result
    // is normalized; a vanishing one becomes the identity rotation.
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : glm::vec4(0, 0, 0, 1);
}

}  // namespace vx
