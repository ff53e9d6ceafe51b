#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace vx {

/// Base of the editor-placed tween components: the timing fields they share, play controls, and hooks that
/// outlive the tween itself. The tween is built before the component's first frame (or at the first
/// control call), paused unless `autoPlay`, and dies with the component or its target.
class TweenPlayer : public Component {
public:
    float duration = 1.f;         ///< seconds per cycle
    float delay = 0.f;            ///< seconds before the first cycle
    Ease ease = Easing::Default;  ///< easing by name
    AnimationCurve curve;         ///< easing by curve; used instead of `ease` when it has keys
    int loops = 1;                ///< cycles; -1 for ever
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;   ///< starts by itself; otherwise waits for Play or Restart
    bool autoKill = true;   ///< the tween is freed once complete (Restart builds it again)
    bool realTime = false;  ///< runs on unscaled time

    /// Raised when the tween starts (after the delay), after each completed cycle, and once complete. They
    /// survive Restart; prefer them to the tween's own callbacks, which this component uses.
    Event<> OnStart;
    Event<> OnStepComplete;
    Event<> OnComplete;

    /// Resumes (or starts, without autoPlay) the tween.
    void Play();
    void Pause();
    /// Plays again from the beginning: from the values the target had when the first run started.
    void Restart();
    /// Jumps to the end at once.
    void Complete(bool withCallbacks = true);
    /// Stops the tween where it is; Restart builds a new one.
    void Kill();
    /// Throws away the tween and builds it again from the current fields (after changing them in code).
    void Rebuild();
    /// The tween (built on first need); inert once killed.
    Tween GetTween();
    bool IsPlaying() const { return _tween.IsPlaying(); }

    void OnFirstFrame() override;
    void OnDestroyed() override;

    /// Lists the shared editor fields for a derived component type.
    template <class T>
    static void CommonFields(FieldList<T>& f) {
        f.template Field<float>("duration", &T::duration)
            .template Field<float>("delay", &T::delay)
            .template Field<Ease>("ease", &T::ease)
            .template Field<AnimationCurve>("curve", &T::curve)
            .template Field<int>("loops", &T::loops)
            .template Field<LoopType>("loopType", &T::loopType)
            .template Field<bool>("autoPlay", &T::autoPlay)
            .template Field<bool>("autoKill", &T::autoKill)
            .template Field<bool>("realTime", &T::realTime);
    }

protected:
    /// What the target looked like when the first run started.
    struct StartState {
        glm::vec4 value{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    /// The tween of this component's kind, with its own settings (timing is applied by the base); may throw
    /// ContentError when the target lacks what the kind drives.
    virtual Tween Make() = 0;
    /// Records the driven value; false when there is nothing to record.
    virtual bool CaptureStart(StartState& s) = 0;
    /// Writes a recorded value back.
    virtual void RestoreStart(const StartState& s) = 0;

private:
    void Build();
    void EnsureBuilt();
    Tween _tween;
    bool _built = false;
    bool _hasStart = false;
    StartState _start;
};

}  // namespace vx
