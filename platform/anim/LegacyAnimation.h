#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationBinding.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationPlayer.h"

namespace vx {

/// Plays one clip at a time on the transforms below its object, for track props (registered
/// "LegacyAnimation", fields "clips", "playAutomatically", "unscaledTime"). Clips are found by their asset
/// path or by its last segment. Only the playing clip's properties are written; a clip that does not loop
/// stops on its last pose and rewinds itself, so the next Play starts it again.
class LegacyAnimation : public AnimationPlayer {
public:
    /// Editor field: clip asset paths; the first is the default clip.
    std::vector<std::string> clips;
    /// Editor field: play the default clip whenever the component becomes active.
    bool playAutomatically = true;

    /// Loads `clips` and binds their child paths; the clips that load still play, and one ContentError then
    /// names the ones that did not.
    void OnCreate() override;
    /// Joins the animation system and, with `playAutomatically`, plays the default clip unless one plays.
    void OnEnable() override;
    /// Advances the playing clip by `deltaTime` seconds, writes its pose and fires the events crossed
    /// (including those at the end of a clip that stops); from the animation phase.
    void Advance(float deltaTime) override;

    /// Plays the default clip; false when there is none.
    bool Play();
    /// Plays the clip named `name` (asset path or last segment); a clip already playing goes on from its
    /// time, the others start at 0; returns true. ContentError for a clip not in the list (or not loaded).
    bool Play(std::string_view name);
    /// Stops playback; the pose stays as it is and the time goes back to 0.
    void Stop();
    /// Sets the time of the current clip back to 0; the pose follows at the next advance (or Sample).
    void Rewind();
    /// True while a clip plays.
    bool IsPlaying() const { return _playing; }
    /// True while the clip called `name` plays.
    bool IsPlaying(std::string_view name) const;
    /// Playback time of the current clip in seconds, not wrapped for a looping clip.
    double Time() const { return _time; }
    /// Writes the pose at the current time now, without advancing or firing events; nothing before any Play.
    void Sample();

private:
    struct Entry {
        std::shared_ptr<const AnimationClip> clip;
        std::vector<int> curveTargets;
    };
    int Find(std::string_view name) const;
    void PlayIndex(int i);
    void ApplyAt(const Entry& e, double t);

    std::vector<Entry> _entries;
    AnimationBinding _binding;
    int _currentIndex = -1;
    double _time = 0.0;
    bool _playing = false;
    unsigned _changes = 0;  // bumped by Play, Stop and Rewind
};

}  // namespace vx
