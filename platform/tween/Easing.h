#pragma once
#include <string_view>

#include "platform/assets/ComponentRegistry.h"

namespace vx {

/// Named easing curves. Every tween uses Easing::Default (OutQuad) unless told otherwise.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

/// Shape parameters of the Back and Elastic families; the defaults give the classic curves.
struct EaseParams {
    float overshoot = 1.70158f;  ///< Back: how far the curve overshoots (0: none)
    float amplitude = 1.f;       ///< Elastic: peak size (values below 1 count as 1)
    float period = 0.3f;         ///< Elastic: length of one wobble, in units of the tween's progress
};

/// Evaluates easing curves by name: progress 0..1 in, eased progress out (0 at 0 and 1 at 1 for every
/// curve; Back and Elastic leave 0..1 in between).
class Easing {
public:
    /// The easing of every tween that does not choose one.
    static constexpr Ease Default = Ease::OutQuad;

    /// Eased progress of `t` (clamped to 0..1) along `ease`.
    static float Evaluate(Ease ease, float t, const EaseParams& params = {});
    /// The curve's name as written in templates ("OutQuad").
    static std::string_view Name(Ease ease);
    /// Curve by name, case ignored; false (and `out` unchanged) for an unknown name.
    static bool FromName(std::string_view name, Ease& out);
};

/// Template field: an easing by name ("OutQuad") or by number.
void ReadEase(Ease& v, const FieldValue& j, FieldReadContext& ctx);

template <>
struct FieldCodec<Ease> {
    static void Read(Ease& v, const FieldValue& j, FieldReadContext& ctx) { ReadEase(v, j, ctx); }
    static void Copy(Ease& dst, const Ease& src, const CloneMap&) { dst = src; }
};

}  // namespace vx
