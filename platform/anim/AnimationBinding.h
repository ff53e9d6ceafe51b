#pragma once
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/PoseSource.h"
#include "platform/core/Ref.h"

namespace vx {

class Transform;

/// The transforms one animating object drives, resolved once by path, and the pose being blended for them.
/// A frame's pose starts empty, takes weighted clip samples and is then written to the transforms, either at
/// once (BeginPose, Accumulate, ApplyPose) or, through OwePose, when something first reads or writes one of
/// the transforms or anything below them, which leaves unread rigs unposed at no cost.
class AnimationBinding : public PoseSource {
public:
    /// One clip sample of an owed pose: `clip` at clip time `t` with `weight`; curveTargets as filled by
    /// AddClip. The clip and the targets must outlive the owed pose (the owner pays it before dropping them).
    struct Sample {
        const AnimationClip* clip = nullptr;
        std::span<const int> curveTargets;
        float t = 0.f;
        float weight = 0.f;
    };

    AnimationBinding() = default;
    /// The transforms point at the binding, so it stays where it is.
    AnimationBinding(const AnimationBinding&) = delete;
    AnimationBinding& operator=(const AnimationBinding&) = delete;
    /// Lets go of the transforms (an owed pose is dropped: call Release first to keep it).
    ~AnimationBinding();

    /// Whether bindings owe their poses until read (the default) or write them at once; for comparisons.
    static void SetDeferred(bool on) { s_deferred = on; }
    static bool Deferred() { return s_deferred; }
    /// One animated property of one transform below the animating object.
    struct Target {
        /// "/"-path below the animating object ("" is the object itself).
        std::string path;
        /// The property driven.
        AnimChannel channel = AnimChannel::Position;
    };

    /// Adds the targets of `clip`'s curves to `targets` (each path and channel once) and refills
    /// curveTargets so that curveTargets[i] is the target index of curve i.
    static void AddClip(const AnimationClip& clip, std::vector<Target>& targets,
                        std::vector<int>& curveTargets);

    /// Finds every target below `root` and remembers its current value as the rest pose. Paths that do not
    /// exist are skipped; they are logged once, in one warning naming `root`'s object. Holds the transforms
    /// by handle: a target destroyed later is skipped.
    void Bind(Transform& root, std::span<const Target> targets);
    /// Writes an owed pose, then drops every binding.
    void Clear();
    /// Number of targets (found or not).
    size_t Size() const { return _slots.size(); }
    /// Number of targets whose transform was found.
    size_t BoundCount() const;

    /// Starts a new pose with no contributions.
    void BeginPose();
    /// Adds `clip` sampled at clip time `t` (seconds) with `weight` (<= 0: nothing); curveTargets as filled
    /// by AddClip.
    void Accumulate(const AnimationClip& clip, std::span<const int> curveTargets, float t, float weight);
    /// Writes the pose. Targets with less than full weight are completed with the rest pose when
    /// `restoreRest`; otherwise targets without any contribution are left as they are and partial weights
    /// are normalized. Unchanged values are not written (the transforms do not move).
    void ApplyPose(bool restoreRest);
    /// The pose of up to two samples, completed with the rest pose (as ApplyPose(true)), owed to the
    /// transforms until something reads or writes them; written at once when deferral is off or when
    /// another binding drives one of the same transforms.
    void OwePose(std::span<const Sample> samples);

private:
    void WriteOwedPose() override;
    void Unlink();
    struct Slot {
        Ref<Transform> transform;
        AnimChannel channel = AnimChannel::Position;
        glm::vec4 rest{0.f};
        glm::vec4 sum{0.f};
        float weight = 0.f;
    };
    std::vector<Slot> _slots;
    Sample _owedSamples[2];
    size_t _owedCount = 0;
    bool _eager = false;  // shares a transform with another binding: poses go out at once
    static inline bool s_deferred = true;
};

}  // namespace vx
