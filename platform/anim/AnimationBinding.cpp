/*
 * Blends weighted clip samples into one pose and writes it to the transforms the curves were
 * matched to. AddClip merges the curves of several clips into one target list, and Bind turns that
 * list into slots, in the same order, with their rest values. A pose then runs through BeginPose,
 * Accumulate and ApplyPose over sums kept in the slots, while OwePose stores the samples and
 * leaves that run to WriteOwedPose. Indices from AddClip are valid only for the list that was
 * handed to Bind.
 */
#include "platform/anim/AnimationBinding.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace vx {
namespace {

glm::vec4 ReadValue(const Transform& t, AnimChannel ch) {
    switch (ch) {
        case AnimChannel::Position:
            return glm::vec4(t.LocalPosition(), 0.f);
        case AnimChannel::Scale:
            return glm::vec4(t.LocalScale(), 0.f);
        case AnimChannel::Rotation: {
            const glm::quat q = t.LocalRotation();
            return {q.x, q.y, q.z, q.w};
        }
    }
    return glm::vec4(0.f);
}

void WriteValue(Transform& t, AnimChannel ch, const glm::vec4& v) {
    // Unchanged values are not written, so still poses do not mark whole rigs dirty every frame.
    if (ReadValue(t, ch) == v) return;
    switch (ch) {
        case AnimChannel::Position:
            t.SetLocalPosition(glm::vec3(v));
            break;
        case AnimChannel::Scale:
            t.SetLocalScale(glm::vec3(v));
            break;
        case AnimChannel::Rotation:
            // glm::quat takes w first, while the vector built by ReadValue keeps it last.
            t.SetLocalRotation(glm::quat(v.w, v.x, v.y, v.z));
            break;
    }
}

}  // namespace

// The search also covers targets added by earlier calls, so clips share slots. With arm position
// and arm rotation already at 0 and 1, a clip keying arm rotation and leg position gets
// curveTargets {1, 2} and adds one target.
void AnimationBinding::AddClip(const AnimationClip& clip, std::vector<Target>& targets,
                               std::vector<int>& curveTargets) {
    curveTargets.clear();
    for (const AnimationClip::Curve& c : clip.Curves()) {
        int index = -1;
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i].channel == c.channel && targets[i].path == c.path) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) {
            index = static_cast<int>(targets.size());
            targets.push_back({c.path, c.channel});
        }
        curveTargets.push_back(index);
    }
}

AnimationBinding::~AnimationBinding() {
    Unlink();
}

void AnimationBinding::Unlink() {
    // A transform shared with another binding may point at that one, so only links to this binding
    // are cut.
    for (Slot& s : _slots)
        if (Transform* t = s.transform.Get(); t && t->GetPoseSource() == this) t->SetPoseSource(nullptr);
}

void AnimationBinding::Clear() {
    // Comes first because writing the pose needs the slots and their transforms, which the next
    // lines drop.
    PayPose();
    Unlink();
    _slots.clear();
    _owed = false;
    _owedCount = 0;
    _eager = false;
}

void AnimationBinding::Bind(Transform& root, std::span<const Target> targets) {
    Clear();
    _slots.resize(targets.size());
    std::string missing;
    for (size_t i = 0; i < targets.size(); ++i) {
        Slot& s = _slots[i];
        s.channel = targets[i].channel;
        Transform* t = root.Find(targets[i].path);
        if (!t) {
            // The quotes are part of the search, so "Arm" is not taken as listed when only
            // "Arm/Hand" is. A path missed for several channels appears once.
            if (missing.find("\"" + targets[i].path + "\"") == std::string::npos)
                missing += (missing.empty() ? "\"" : ", \"") + targets[i].path + "\"";
            continue;
        }
        s.transform = t;
        s.rest = ReadValue(*t, s.channel);
        // Two bindings on one transform would each owe it a pose in their own order: both go eager.
        if (PoseSource* other = t->GetPoseSource(); other && other != this) {
            static_cast<AnimationBinding*>(other)->PayPose();
            static_cast<AnimationBinding*>(other)->_eager = true;
            _eager = true;
        } else {
            t->SetPoseSource(this);
        }
    }
    if (!missing.empty())
        Log::Warn("{}: animated child paths not found, their curves are skipped: {}", root.Object()->Path(),
                  missing);
}

size_t AnimationBinding::BoundCount() const {
    size_t n = 0;
    for (const Slot& s : _slots) n += s.transform ? 1 : 0;
    return n;
}

void AnimationBinding::OwePose(std::span<const Sample> samples) {
    // Samples beyond the second are dropped, and a pose still owed from before is replaced without
    // being written.
    _owedCount = std::min(samples.size(), std::size(_owedSamples));
    std::copy_n(samples.begin(), _owedCount, _owedSamples);
    if (_eager || !s_deferred) {
        // Cleared before the write, since WriteOwedPose itself reads and sets these transforms and
        // must not find the pose still owed.
        _owed = false;
        WriteOwedPose();
        return;
    }
    _owed = true;
    // The transforms' world matrices go stale now, so the first read below any of them asks for the pose.
    for (Slot& s : _slots)
        if (Transform* t = s.transform.Get()) t->MarkPoseOwed();
}

void AnimationBinding::WriteOwedPose() {
    BeginPose();
    for (size_t i = 0; i < _owedCount; ++i) {
        const Sample& s = _owedSamples[i];
        if (s.clip) Accumulate(*s.clip, s.curveTargets, s.t, s.weight);
    }
    ApplyPose(true);
}

void AnimationBinding::BeginPose() {
    for (Slot& s : _slots) {
        s.sum = glm::vec4(0.f);
        s.weight = 0.f;
    }
}

void AnimationBinding::Accumulate(const AnimationClip& clip, std::span<const int> curveTargets, float t,
                                  float weight) {
    if (weight <= 0.f) return;
    const std::span<const AnimationClip::Curve> curves = clip.Curves();
    const size_t n = std::min(curves.size(), curveTargets.size());
    for (size_t i = 0; i < n; ++i) {
        const int ti = curveTargets[i];
        if (ti < 0 || static_cast<size_t>(ti) >= _slots.size()) continue;
        Slot& s = _slots[static_cast<size_t>(ti)];
        if (!s.transform) continue;  // never found, or gone
        // A rotation may come out as q or -q, which turn the same way but cancel in a sum: (0, 0,
        // 0, 1) and (0, 0, 0, -1) at half weight each would add up to nothing.
        glm::vec4 v = AnimationClip::Sample(curves[i], t);
        // Quaternions join the blend on the rest pose's hemisphere.
        if (s.channel == AnimChannel::Rotation && glm::dot(v, s.rest) < 0.f) v = -v;
        s.sum += weight * v;
        s.weight += weight;
    }
}

// With a position of 4 sampled at weight 0.25 and a rest value of 2, restoreRest gives 1 + 0.75 *
// 2 = 2.5. Without it the sum is divided by its weight, which gives 4.
void AnimationBinding::ApplyPose(bool restoreRest) {
    for (Slot& s : _slots) {
        Transform* t = s.transform.Get();
        if (!t) continue;
        // This also keeps a weight of 0 out of the division below.
        if (s.weight <= 0.f && !restoreRest) continue;
        glm::vec4 v;
        if (s.weight >= 1.f - 1e-6f || !restoreRest)
            v = s.sum / s.weight;  // full weight, or only the contributions count
        else
            v = s.sum + (1.f - s.weight) * s.rest;
        if (s.channel == AnimChannel::Rotation) {
            // Blended unit quaternions sum to less than unit length unless they agree, so the
            // result is normalized. A sum near zero has no direction left and falls back to the
            // rest rotation.
            const float len = glm::length(v);
            v = len > 1e-6f ? v / len : s.rest;
        }
        WriteValue(*t, s.channel, v);
    }
}

}  // namespace vx
