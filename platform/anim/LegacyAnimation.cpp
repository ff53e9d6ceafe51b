/*
 * Plays one clip of a list at a time on the transforms below an object. Creation loads the clips
 * and collects the properties they animate into one target list, bound once, and poses are then
 * written through that binding. Play, Stop and Rewind change only the clip index, time and playing
 * flag; the pose follows when Advance or Sample runs. They also bump a change counter, which tells
 * Advance that an event handler has taken over playback.
 */
#include "platform/anim/LegacyAnimation.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Transform.h"

namespace vx {

VX_REGISTER_COMPONENT(LegacyAnimation, "LegacyAnimation", [](FieldList<LegacyAnimation>& f) {
    f.Field("clips", &LegacyAnimation::clips);
    f.Field("playAutomatically", &LegacyAnimation::playAutomatically);
    f.Field<bool>("unscaledTime", &LegacyAnimation::unscaledTime);
});

void LegacyAnimation::OnCreate() {
    _entries.clear();
    std::vector<AnimationBinding::Target> targets;
    std::string missing;
    for (const std::string& path : clips) {
        try {
            Entry e;
            e.clip = AnimationClip::Load(path);
            // The same list is handed to each clip in turn, so the curveTargets of every entry
            // index into the one list that is bound after the loop.
            AnimationBinding::AddClip(*e.clip, targets, e.curveTargets);
            _entries.push_back(std::move(e));
        } catch (const ContentError& err) {
            missing += (missing.empty() ? "" : "; ") + std::string(err.what());
        }
    }
    _binding.Bind(*GetTransform(), targets);
    // The clips that loaded still play; the missing ones are reported once.
    if (!missing.empty()) throw ContentError("legacy animation clips not loaded: " + missing);
}

void LegacyAnimation::OnEnable() {
    AnimationPlayer::OnEnable();
    if (playAutomatically && !_playing) Play();
}

int LegacyAnimation::Find(std::string_view name) const {
    for (size_t i = 0; i < _entries.size(); ++i) {
        const AnimationClip& c = *_entries[i].clip;
        if (c.Path() == name || c.Name() == name) return static_cast<int>(i);
    }
    return -1;
}

bool LegacyAnimation::Play() {
    if (_entries.empty()) return false;
    PlayIndex(0);
    return true;
}

bool LegacyAnimation::Play(std::string_view name) {
    const int i = Find(name);
    if (i < 0) throw ContentError("legacy animation has no clip \"" + std::string(name) + "\"");
    PlayIndex(i);
    return true;
}

void LegacyAnimation::PlayIndex(int i) {
    // Playing the current clip again keeps its time. A clip that ended or was stopped is already
    // back at 0, so it starts over without a special case.
    if (i != _currentIndex) _time = 0.0;
    _currentIndex = i;
    _playing = true;
    ++_changes;
}

void LegacyAnimation::Stop() {
    _playing = false;
    _time = 0.0;
    ++_changes;
}

void LegacyAnimation::Rewind() {
    _time = 0.0;
    ++_changes;
}

bool LegacyAnimation::IsPlaying(std::string_view name) const {
    if (!_playing || _currentIndex < 0) return false;
    const AnimationClip& c = *_entries[static_cast<size_t>(_currentIndex)].clip;
    return c.Path() == name || c.Name() == name;
}

void LegacyAnimation::ApplyAt(const Entry& e, double t) {
    _binding.BeginPose();
    _binding.Accumulate(*e.clip, e.curveTargets, static_cast<float>(e.clip->SampleTime(t)), 1.f);
    _binding.ApplyPose(false);
}

void LegacyAnimation::Sample() {
    if (_currentIndex >= 0) ApplyAt(_entries[static_cast<size_t>(_currentIndex)], _time);
}

void LegacyAnimation::Advance(float deltaTime) {
    if (!_playing || _currentIndex < 0) return;
    const Entry& e = _entries[static_cast<size_t>(_currentIndex)];
    // Holds its own reference, so the clip outlives the event loop below whatever a handler does
    // to this component.
    const std::shared_ptr<const AnimationClip> clip = e.clip;
    const double from = _time;
    _time += deltaTime;
    // With a 1 s clip that does not loop, time 0.95 and a step of 0.1 give 1.05, so it ends in
    // this call. The pose is written from 1.05 before the time goes back to 0; the other order
    // would show the first pose instead of the last.
    const bool ended = !clip->Loop() && _time >= clip->Length();
    ApplyAt(e, _time);
    // Settled before the events fire, because a handler may call Play. Resetting afterwards would
    // cancel the playback it had just started.
    if (ended) {
        _playing = false;
        _time = 0.0;
    }
    // Events at the very end of a clip that stops still fire.
    const double to = ended ? std::max(from + deltaTime, static_cast<double>(clip->Length()) + 1e-9) : _time;
    const unsigned change = _changes;
    clip->ForEachEventCrossed(from, to, [&](const AnimationClip::Event& ev) {
        SendEvent(ev, *clip);
        // A handler that plays, stops or rewinds ends this frame's events.
        return _changes == change && IsActiveAndEnabled();
    });
}

}  // namespace vx
