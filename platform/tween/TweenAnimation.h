#pragma once
#include <glm/glm.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenPlayer.h"

namespace vx {

/// What a tween animation component drives on its target.
enum class TweenKind {
    Move,          ///< world position to `endValue`
    LocalMove,     ///< local position to `endValue`
    Rotate,        ///< world rotation to Euler `endValue` (degrees), turning as `rotateMode` says
    LocalRotate,   ///< local rotation likewise
    Scale,         ///< local scale to `endValue`
    Color,         ///< colour of the target's IColorTarget to `endColor`
    Fade,          ///< alpha of the target's IColorTarget to `endAlpha`
    AnchorPos,     ///< anchored position of the target's IRectTarget to `endValue` x, y
    Size,          ///< size of the target's IRectTarget to `endValue` x, y
    ShakePosition  ///< shakes the local position with strength `endValue` and the shake fields
};

/// Editor-placed tween of the own object or another object of the template ("TweenAnimation").
class TweenAnimation : public TweenPlayer {
public:
    Ref<SceneObject> target;  ///< empty: the own object
    TweenKind kind = TweenKind::Move;
    glm::vec3 endValue{0.f};  ///< position, Euler degrees, scale, rectangle value or shake strength
    glm::vec4 endColor{1.f};  ///< Color: RGBA 0..1
    float endAlpha = 0.f;     ///< Fade: 0..1
    bool relative = false;    ///< the end value is an offset from the start
    bool from = false;        ///< runs from the end value back to the target's value
    RotateMode rotateMode = RotateMode::Shortest;
    int vibrato = 10;         ///< ShakePosition: swings per second
    float randomness = 90.f;  ///< ShakePosition: degrees 0..180
    bool snapping = false;    ///< whole units
    bool fadeOut = true;      ///< ShakePosition: swings shrink toward the end

    /// The object the tween drives.
    SceneObject* TargetObject() const;

protected:
    Tween Make() override;
    bool CaptureStart(StartState& s) override;
    void RestoreStart(const StartState& s) override;
};

/// Template field: a tween kind by name ("LocalMove") or by number.
void ReadTweenKind(TweenKind& v, const FieldValue& j, FieldReadContext& ctx);

template <>
struct FieldCodec<TweenKind> {
    static void Read(TweenKind& v, const FieldValue& j, FieldReadContext& ctx) { ReadTweenKind(v, j, ctx); }
    static void Copy(TweenKind& dst, const TweenKind& src, const CloneMap&) { dst = src; }
};

}  // namespace vx
