#pragma once
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationBinding.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"

namespace vx {

/// Plays the states of an AnimatorController on the transforms below its object (registered "Animator",
/// fields "controller", "speed", "unscaledTime"). Child paths are resolved when the controller is set;
/// every animated property not fully covered by the playing states goes back to the value it had then.
/// Play and CrossFade change the reported state at once; the pose follows at the next Update (the
/// animation phase of the frame, or Update(0) to show it now). Events fire from Update. The pose is owed to
/// the transforms until something reads or writes one of them (see AnimationBinding::OwePose).
class Animator : public AnimationPlayer {
public:
    /// Means "keep the state's time when it already plays, else start it at 0".
    static constexpr float KeepTime = -std::numeric_limits<float>::infinity();

    /// Editor field: controller asset path; loaded in the creation step.
    std::string controller;
    /// Editor field: multiplies every state's speed.
    float speed = 1.f;

    /// Loads `controller` when set; a ContentError goes to the creation-step boundary (no controller then).
    void OnCreate() override;
    /// Writes the last pose if it is still owed: the bones may outlive the animator.
    void OnDestroyed() override;
    /// Update(deltaTime), from the animation phase.
    void Advance(float deltaTime) override { Update(deltaTime); }

    /// Loads the controller at `path`, binds its child paths and enters its default state;
    /// ContentError when it cannot be loaded (the animator is then left without a controller).
    void SetController(std::string_view path);
    /// Uses an already loaded controller (null: none), shared with its other users; resets the parameters to
    /// their defaults, binds the child paths and enters the default state at time 0.
    void SetController(std::shared_ptr<const AnimatorController> c);
    /// The controller in use, or null; alive while this animator uses it.
    const AnimatorController* Controller() const { return _controller.get(); }
    /// Resolves the child paths again (after the rig under the object changed); the rest pose is taken anew.
    void Rebind();

    /// Switches `layer` (0, or -1 for the default layer) to `state`. With KeepTime a state that already
    /// plays goes on and any other starts at 0; otherwise the state starts at `normalizedTime` (0 is the
    /// beginning, 0.5 half way) even when it already plays. Ends a cross-fade. ContentError for an unknown
    /// state or layer, or without a controller.
    void Play(std::string_view state, int layer = -1, float normalizedTime = KeepTime);
    /// Blends from the current state to `state` over `normalizedTransitionDuration` times the current
    /// state's clip length (seconds of animator time, not slowed by state speeds), starting `state` at
    /// `normalizedTime` (KeepTime: at 0). Asking for the state that already plays, or the one already
    /// faded to, with KeepTime changes nothing. A cross-fade interrupting another continues from whichever
    /// of its two states weighed more. A duration of 0 or less is Play.
    void CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTime = KeepTime);
    /// Advances by `deltaTime` seconds (times `speed`), writes the pose and fires the events crossed.
    /// Update(0) writes the pose of the current times and fires nothing.
    void Update(float deltaTime);

    /// Sets a float parameter; an unknown name is logged once per animator.
    void SetFloat(std::string_view name, float value);
    /// Sets a float parameter by its index from ParameterId (no name lookup); an invalid index does nothing.
    void SetFloat(int id, float value);
    /// Value of a float parameter; 0 for an unknown name.
    float GetFloat(std::string_view name) const;
    /// Index of a parameter, or -1 (also without a controller); valid until the controller changes.
    int ParameterId(std::string_view name) const;

    /// The state playing on `layer`; during a cross-fade the state being left. Empty for another layer or
    /// without a controller.
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    /// The state being faded to, or an empty info when no cross-fade runs.
    AnimatorStateInfo GetNextStateInfo(int layer = 0) const;
    /// Name of the current state on `layer` ("" without a controller); valid until the controller changes.
    std::string_view GetCurrentStateName(int layer = 0) const { return GetCurrentStateInfo(layer).name; }
    /// True when a cross-fade runs on `layer`.
    bool IsInTransition(int layer = 0) const;

private:
    struct Playback {
        int state = -1;
        double time = 0.0;  // clip seconds, not wrapped
    };
    void CheckLayer(int layer) const;
    int StateIndex(std::string_view state) const;
    float StateSpeed(int state) const;
    AnimatorStateInfo Info(const Playback& p) const;
    void StartFade(int state, double startTime, float normalizedDuration);
    bool FireEvents(int state, double from, double to, unsigned change);

    std::shared_ptr<const AnimatorController> _controller;
    AnimationBinding _binding;
    std::vector<float> _params;
    Playback _current;
    Playback _next;
    bool _fading = false;
    double _fadeElapsed = 0.0;
    double _fadeDuration = 0.0;
    unsigned _changes = 0;  // bumped by every state switch, so an event handler's switch stops older events
    bool _warnedParameter = false;
};

}  // namespace vx
