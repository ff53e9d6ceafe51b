/*
 * Maps a tween's progress to an eased value, and eases to and from their names. Evaluate looks up
 * the ease in the Shapes table, which gives a curve family and a side. In computes only the rising
 * half of a family, and Evaluate mirrors it for the other sides. The same table supplies the names
 * for Name, FromName and ReadEase, so its order ties all of them to the numeric values of Ease.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/tween/EnumField.h"

namespace vx {
namespace {

constexpr float Pi = 3.14159265358979f;

enum class Family { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Elastic, Back, Bounce };
enum class Side { In, Out, InOut };

// Four parabolas of equal steepness, each shifted in time and raised so that neighbours meet at 1.
// The first ends at t = 1 / 2.75 with value 1; t = 0.5 falls in the second and gives 0.015625 +
// 0.75 = 0.765625.
float BounceOut(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return k * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

// The "in" half of each family; out and in-out curves are mirrored from it.
float In(Family f, float t, const EaseParams& p) {
    switch (f) {
        case Family::Linear:
            return t;
        case Family::Sine:
            return 1.f - std::cos(t * Pi * 0.5f);
        case Family::Quad:
            return t * t;
        case Family::Cubic:
            return t * t * t;
        case Family::Quart:
            return t * t * t * t;
        case Family::Quint:
            return t * t * t * t * t;
        case Family::Expo:
            return t <= 0.f ? 0.f : std::exp2(10.f * (t - 1.f));
        case Family::Circ:
            return 1.f - std::sqrt(std::max(0.f, 1.f - t * t));
        case Family::Elastic: {
            const float period = p.period > 0.f ? p.period : 0.3f;
            // Below 1 the asin argument would exceed 1 and yield NaN.
            const float a = std::max(1.f, p.amplitude);
            // Phase shift that makes the wave end on 1: at t = 1, u is 0 and the sine is -1 / a,
            // which the factor -a turns into 1.
            const float s = period / (2.f * Pi) * std::asin(1.f / a);
            const float u = t - 1.f;
            return -(a * std::exp2(10.f * u) * std::sin((u - s) * 2.f * Pi / period));
        }
        case Family::Back:
            // Dips below 0 while t is under overshoot / (overshoot + 1): overshoot 1 at t = 0.25
            // gives 0.0625 * -0.5 = -0.03125. Overshoot 0 is a plain cubic.
            return t * t * ((p.overshoot + 1.f) * t - p.overshoot);
        case Family::Bounce:
            return 1.f - BounceOut(1.f - t);
    }
    return t;
}

struct Shape {
    Family family;
    Side side;
    std::string_view name;
};

// Indexed by the numeric value of Ease, so rows must follow the enum's order; a swapped row would
// change both the curve and the name.
constexpr std::array<Shape, static_cast<size_t>(Ease::Count)> Shapes = {{
    {Family::Linear, Side::In, "Linear"},
    {Family::Sine, Side::In, "InSine"},
    {Family::Sine, Side::Out, "OutSine"},
    {Family::Sine, Side::InOut, "InOutSine"},
    {Family::Quad, Side::In, "InQuad"},
    {Family::Quad, Side::Out, "OutQuad"},
    {Family::Quad, Side::InOut, "InOutQuad"},
    {Family::Cubic, Side::In, "InCubic"},
    {Family::Cubic, Side::Out, "OutCubic"},
    {Family::Cubic, Side::InOut, "InOutCubic"},
    {Family::Quart, Side::In, "InQuart"},
    {Family::Quart, Side::Out, "OutQuart"},
    {Family::Quart, Side::InOut, "InOutQuart"},
    {Family::Quint, Side::In, "InQuint"},
    {Family::Quint, Side::Out, "OutQuint"},
    {Family::Quint, Side::InOut, "InOutQuint"},
    {Family::Expo, Side::In, "InExpo"},
    {Family::Expo, Side::Out, "OutExpo"},
    {Family::Expo, Side::InOut, "InOutExpo"},
    {Family::Circ, Side::In, "InCirc"},
    {Family::Circ, Side::Out, "OutCirc"},
    {Family::Circ, Side::InOut, "InOutCirc"},
    {Family::Elastic, Side::In, "InElastic"},
    {Family::Elastic, Side::Out, "OutElastic"},
    {Family::Elastic, Side::InOut, "InOutElastic"},
    {Family::Back, Side::In, "InBack"},
    {Family::Back, Side::Out, "OutBack"},
    {Family::Back, Side::InOut, "InOutBack"},
    {Family::Bounce, Side::In, "InBounce"},
    {Family::Bounce, Side::Out, "OutBounce"},
    {Family::Bounce, Side::InOut, "InOutBounce"},
}};

}  // namespace

float Easing::Evaluate(Ease ease, float t, const EaseParams& params) {
    // Exact ends, so a finished tween lands on its end value whatever the curve.
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    const size_t i = static_cast<size_t>(ease);
    // A value outside the table eases linearly, matching the fallback in Name.
    if (i >= Shapes.size()) return t;
    const Shape& s = Shapes[i];
    switch (s.side) {
        case Side::In:
            return In(s.family, t, params);
        case Side::Out:
            // Running the curve backwards and flipping it turns a slow start into a slow end:
            // OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
            return 1.f - In(s.family, 1.f - t, params);
        case Side::InOut:
            // Each half is squeezed into half the time and height, and both meet at 0.5. InOutQuad
            // gives 0.125 at 0.25 and 0.875 at 0.75.
            return t < 0.5f ? 0.5f * In(s.family, 2.f * t, params)
                            : 1.f - 0.5f * In(s.family, 2.f - 2.f * t, params);
    }
    return t;
}

std::string_view Easing::Name(Ease ease) {
    const size_t i = static_cast<size_t>(ease);
    return i < Shapes.size() ? Shapes[i].name : std::string_view("Linear");
}

// Ignores letter case and leaves `out` untouched when no name matches.
bool Easing::FromName(std::string_view name, Ease& out) {
    for (size_t i = 0; i < Shapes.size(); ++i) {
        const std::string_view n = Shapes[i].name;
        // Equal lengths keep the index k inside both strings below.
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(n[k])) ==
                   std::tolower(static_cast<unsigned char>(name[k]));
        if (same) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

void ReadEase(Ease& v, const FieldValue& j, FieldReadContext& ctx) {
    // Names are listed in table order, so a name's position equals its Ease value.
    std::array<std::string_view, Shapes.size()> names;
    for (size_t i = 0; i < Shapes.size(); ++i) names[i] = Shapes[i].name;
    ReadEnumField(v, j, ctx, names);
}

}  // namespace vx
