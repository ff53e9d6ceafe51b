#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationBinding.h"
#include "platform/anim/AnimationClip.h"
#include "platform/assets/FieldValue.h"

namespace vx {

/// The states an Animator switches between, loaded by path from a JSON asset:
/// {"defaultState": "idle", "parameters": {"runSpeed": 0},
///  "states": [{"name": "run", "clip": "Anim/Skin/run", "speed": 1, "speedParameter": "runSpeed",
///              "next": "idle", "exitTime": 1, "transition": 0.1}]}.
/// All states are on layer 0. "clip" may be left out (a state that animates nothing). The state's speed is
/// multiplied by the float parameter named in "speedParameter". "next" names a state the layer cross-fades
/// to (over "transition", normalized like CrossFade) once the state's normalized time reaches "exitTime".
/// "defaultState" defaults to the first state. Immutable once loaded; shared by every Animator using it.
class AnimatorController {
public:
    /// One state of layer 0.
    struct State {
        std::string name;                           ///< unique within the controller, never empty
        std::shared_ptr<const AnimationClip> clip;  ///< may be null
        float speed = 1.f;                          ///< playback rate, 1 is the clip's own pace
        int speedParameter = -1;                    ///< parameter index, or -1
        int next = -1;                              ///< state index to leave for at exitTime, or -1
        float exitTime = 1.f;                       ///< normalized
        float transition = 0.1f;                    ///< normalized transition length towards `next`
        std::vector<int> curveTargets;              ///< target index of each curve of the clip
        /// Clip length for time arithmetic (1 s without a clip).
        float Length() const { return clip ? clip->EffectiveLength() : 1.f; }
    };
    /// A float parameter and its starting value.
    struct Parameter {
        std::string name;          ///< as SetFloat names it
        float defaultValue = 0.f;  ///< value of a freshly set controller
    };

    /// The controller at `path`, loaded once and shared; ContentError when it, or a clip it names, is
    /// missing or malformed.
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
    /// Builds a controller from a parsed controller file (not cached), loading its clips by path; `source`
    /// names it in errors. ContentError for a malformed entry, an unknown key or state name, or a clip that
    /// does not load.
    static std::shared_ptr<AnimatorController> FromJson(const FieldValue& j, std::string source);
    /// Forgets cached controllers (live users keep theirs); the next Load reads the file again.
    static void ClearCache();

    /// Asset path (or the source given to FromJson).
    const std::string& Path() const { return _path; }
    /// The states, never empty; indices are those of FindState and State::next.
    const std::vector<State>& States() const { return _states; }
    /// The float parameters, in name order (as the JSON object iterates).
    const std::vector<Parameter>& Parameters() const { return _parameters; }
    /// Every transform property any state animates; State::curveTargets index into it.
    const std::vector<AnimationBinding::Target>& Targets() const { return _targets; }
    /// Index of the state first entered.
    int DefaultState() const { return _defaultState; }
    /// State index by name, or -1.
    int FindState(std::string_view name) const;
    /// Parameter index by name, or -1.
    int FindParameter(std::string_view name) const;

private:
    std::string _path;
    std::vector<State> _states;
    std::vector<Parameter> _parameters;
    std::vector<AnimationBinding::Target> _targets;
    int _defaultState = 0;
};

}  // namespace vx
