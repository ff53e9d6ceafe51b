/*
 * Plays the states of an animator controller, one at a time or two during a cross-fade, and hands
 * the blended pose to the binding. Play, CrossFade and SetController change the playback, while
 * Update moves it on, starts automatic follow-ups, owes the pose and fires the crossed events
 * last. Those public changes raise _changes, which Update compares to notice that an event handler
 * has redirected playback. Playback times are unwrapped seconds that keep growing over loops, and
 * are wrapped only when a clip is sampled.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace vx {

VX_REGISTER_COMPONENT(Animator, "Animator", [](FieldList<Animator>& f) {
    f.Field("controller", &Animator::controller);
    f.Field("speed", &Animator::speed);
    // The type is spelled out because unscaledTime is inherited, so its member pointer belongs to
    // AnimationPlayer and not to Animator.
    f.Field<bool>("unscaledTime", &Animator::unscaledTime);
});

void Animator::OnCreate() {
    if (!controller.empty()) SetController(controller);
}

void Animator::OnDestroyed() {
    _binding.PayPose();  // the bones may live on without the animator
}

void Animator::SetController(std::string_view path) {
    // `path` may view `controller` itself (OnCreate), so copy it before overwriting the field.
    std::string p(path);
    controller = p;
    std::shared_ptr<const AnimatorController> c;
    try {
        c = AnimatorController::Load(p);
    } catch (const ContentError&) {
        // A failed load leaves the animator without a controller instead of still playing the
        // previous one. The typed empty pointer selects the other overload, and the field keeps
        // the requested path.
        SetController(std::shared_ptr<const AnimatorController>());
        throw;
    }
    SetController(std::move(c));
}

// Parameter values set earlier are lost: the list is refilled with the new controller's defaults,
// in its parameter order, so parameter ids must be looked up again. A null controller leaves
// nothing bound.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    _binding.PayPose();  // the owed pose samples the clips of the controller being replaced
    _controller = std::move(c);
    ++_changes;
    _fading = false;
    _fadeElapsed = _fadeDuration = 0.0;
    _next = {};
    _warnedParameter = false;
    _params.clear();
    _binding.Clear();
    if (!_controller) {
        _current = {};
        return;
    }
    for (const auto& p : _controller->Parameters()) _params.push_back(p.defaultValue);
    _current = {_controller->DefaultState(), 0.0};
    Rebind();
}

// Binding again takes the transforms' present values as the new rest pose, including whatever an
// animation last wrote to them.
void Animator::Rebind() {
    if (!_controller || !GetTransform()) return;
    _binding.Bind(*GetTransform(), _controller->Targets());
}

// There is a single layer, reachable as 0 or -1.
void Animator::CheckLayer(int layer) const {
    if (layer != 0 && layer != -1)
        throw ContentError("animator controller \"" + controller + "\" has no layer " +
                           std::to_string(layer));
}

int Animator::StateIndex(std::string_view state) const {
    if (!_controller)
        throw ContentError("animator has no controller (asked for state \"" + std::string(state) + "\")");
    const int i = _controller->FindState(state);
    if (i < 0)
        throw ContentError("animator controller \"" + _controller->Path() + "\" has no state \"" +
                           std::string(state) + "\"");
    return i;
}

// A state with speed 2 and a speed parameter currently at 0.5 runs at 1. The parameter is read at
// each call, so changing it takes effect on the next Update.
float Animator::StateSpeed(int state) const {
    const AnimatorController::State& s = _controller->States()[static_cast<size_t>(state)];
    return s.speedParameter >= 0 ? s.speed * _params[static_cast<size_t>(s.speedParameter)] : s.speed;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    CheckLayer(layer);
    const int idx = StateIndex(state);
    // A non-finite time means "do not restart": a state already playing goes on from where it is,
    // and a fade towards or away from it is cut short. Any other state starts at 0.
    if (!std::isfinite(normalizedTime)) {
        if (idx == _current.state) {
            if (_fading) ++_changes;
            _fading = false;
            return;
        }
        if (_fading && idx == _next.state) {
            _current = _next;
            _fading = false;
            ++_changes;
            return;
        }
        normalizedTime = 0.f;
    }
    // The normalized time is a share of the state's length, so 0.5 in a 2 s state starts at 1 s.
    const double len = _controller->States()[static_cast<size_t>(idx)].Length();
    _current = {idx, static_cast<double>(normalizedTime) * len};
    _fading = false;
    ++_changes;
}

void Animator::CrossFade(std::string_view state, float normalizedTransitionDuration, int layer,
                         float normalizedTime) {
    CheckLayer(layer);
    // Written as a negated comparison so that NaN also lands here and switches without a fade.
    if (!(normalizedTransitionDuration > 0.f) || !std::isfinite(normalizedTransitionDuration)) {
        Play(state, layer, normalizedTime);
        return;
    }
    const int idx = StateIndex(state);
    const bool keep = !std::isfinite(normalizedTime);
    // Repeating the same request each frame must not restart the state or its running fade, so
    // these two cases leave everything untouched, _changes included.
    if (keep && !_fading && idx == _current.state) return;
    if (keep && _fading && idx == _next.state) return;
    if (_fading) {
        // Interrupted: go on from the state that showed more.
        if (_fadeElapsed >= 0.5 * _fadeDuration) _current = _next;
        _fading = false;
        // Reached when a fade from A to B is turned back to A before its halfway point: A simply
        // goes on at full weight. Past halfway B has become the current state, and a new fade to A
        // starts below.
        if (keep && idx == _current.state) {
            ++_changes;
            return;
        }
    }
    const double len = _controller->States()[static_cast<size_t>(idx)].Length();
    StartFade(idx, keep ? 0.0 : static_cast<double>(normalizedTime) * len, normalizedTransitionDuration);
    ++_changes;
}

// The duration is a share of the current state's length: 0.25 out of a 2 s state fades for 0.5 s.
// _changes is left to the callers, because a follow-up started inside Update must not silence the
// events of that same step.
void Animator::StartFade(int state, double startTime, float normalizedDuration) {
    const double duration = static_cast<double>(normalizedDuration) *
                            _controller->States()[static_cast<size_t>(_current.state)].Length();
    if (!(duration > 0.0)) {
        _current = {state, startTime};
        _fading = false;
        return;
    }
    _next = {state, startTime};
    _fading = true;
    _fadeElapsed = 0.0;
    _fadeDuration = duration;
}

void Animator::Update(float deltaTime) {
    if (!_controller || _current.state < 0) return;
    const unsigned change = _changes;
    const double d = static_cast<double>(deltaTime) * static_cast<double>(speed);
    struct Range {
        int state;
        double from, to;
    };
    Range ranges[2];
    int count = 0;

    // The span covered is noted before any state switch below, so events crossed in a state's
    // final step still fire.
    const double curFrom = _current.time;
    _current.time += d * StateSpeed(_current.state);
    ranges[count++] = {_current.state, curFrom, _current.time};
    if (_fading) {
        const double nextFrom = _next.time;
        _next.time += d * StateSpeed(_next.state);
        ranges[count++] = {_next.state, nextFrom, _next.time};
        // The absolute value lets a fade finish when playing backwards too. Fades follow the
        // animator's speed, but not the speed of the states.
        _fadeElapsed += std::abs(d);
        if (_fadeElapsed >= _fadeDuration) {
            _current = _next;
            _fading = false;
        }
    }
    if (!_fading) {
        // A state with a follow-up leaves for it once its exit time is reached.
        const AnimatorController::State& s = _controller->States()[static_cast<size_t>(_current.state)];
        // The time is unwrapped, so an exit time of 2.5 on a looping state leaves after two and a
        // half rounds. The follow-up begins at 0 and is not in ranges, so its events start with
        // the next Update.
        if (s.next >= 0 && d > 0.0 && _current.time / s.Length() >= static_cast<double>(s.exitTime)) {
            StartFade(s.next, 0.0, s.transition);
        }
    }

    // The pose: the current state, blended towards the next while fading.
    const auto& states = _controller->States();
    const float w = _fading ? static_cast<float>(std::clamp(_fadeElapsed / _fadeDuration, 0.0, 1.0)) : 0.f;
    AnimationBinding::Sample samples[2];
    size_t n = 0;
    auto add = [&](const Playback& p, float weight) {
        const AnimatorController::State& s = states[static_cast<size_t>(p.state)];
        // A state without a clip adds no sample, and its share of the weight is filled by the rest
        // pose.
        if (s.clip)
            samples[n++] = {s.clip.get(), s.curveTargets, static_cast<float>(s.clip->SampleTime(p.time)),
                            weight};
    };
    add(_current, 1.f - w);
    if (_fading) add(_next, w);
    // Written when something first reads the rig (or at once where deferral is off).
    _binding.OwePose(std::span(samples, n));

    // Events come after the pose and all state changes, since handlers may call back into this
    // animator. Stopping at the first false also keeps a stale state index from being used on a
    // swapped controller.
    for (int i = 0; i < count; ++i)
        if (!FireEvents(ranges[i].state, ranges[i].from, ranges[i].to, change)) break;
}

bool Animator::FireEvents(int state, double from, double to, unsigned change) {
    const AnimatorController::State& s = _controller->States()[static_cast<size_t>(state)];
    if (!s.clip) return true;
    // Update may be called by hand on an inactive animator, whose events must still fire; only
    // going from active to inactive during the events stops them.
    const bool wasActive = IsActiveAndEnabled();
    // Keeps the clip alive even if a handler swaps the controller.
    const std::shared_ptr<const AnimationClip> keep = s.clip;
    const AnimationClip& clip = *keep;
    bool goOn = true;
    clip.ForEachEventCrossed(from, to, [&](const AnimationClip::Event& e) {
        SendEvent(e, clip);
        // A handler that switches states or switches this animator off ends the old state's events.
        goOn = _changes == change && (!wasActive || IsActiveAndEnabled());
        return goOn;
    });
    return goOn;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int id = ParameterId(name);
    if (id < 0) {
        // One warning per controller, whichever name was missing, so a call made every frame does
        // not flood the log.
        if (!_warnedParameter) {
            _warnedParameter = true;
            Log::Warn("{}: animator controller \"{}\" has no parameter \"{}\"",
                      Object() ? Object()->Path() : "", controller, name);
        }
        return;
    }
    _params[static_cast<size_t>(id)] = value;
}

// Ids out of range are ignored without a warning, which covers the -1 that ParameterId returns for
// unknown names.
void Animator::SetFloat(int id, float value) {
    if (id >= 0 && static_cast<size_t>(id) < _params.size()) _params[static_cast<size_t>(id)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int id = ParameterId(name);
    return id < 0 ? 0.f : _params[static_cast<size_t>(id)];
}

int Animator::ParameterId(std::string_view name) const {
    return _controller ? _controller->FindParameter(name) : -1;
}

AnimatorStateInfo Animator::Info(const Playback& p) const {
    AnimatorStateInfo info;
    if (!_controller || p.state < 0) return info;
    const AnimatorController::State& s = _controller->States()[static_cast<size_t>(p.state)];
    info.name = s.name;
    info.length = s.Length();
    // Counts whole rounds as well: 5 s into a 2 s state gives 2.5. The speed below leaves out the
    // animator's own speed.
    info.normalizedTime = static_cast<float>(p.time / s.Length());
    info.speed = StateSpeed(p.state);
    info.loop = s.clip && s.clip->Loop();
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer != 0 && layer != -1) return {};
    return Info(_current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    // _next keeps its old value after a fade ends, so only _fading tells whether it means
    // anything.
    if ((layer != 0 && layer != -1) || !_fading) return {};
    return Info(_next);
}

bool Animator::IsInTransition(int layer) const {
    return (layer == 0 || layer == -1) && _fading;
}

}  // namespace vx
