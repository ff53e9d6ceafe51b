#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"

namespace vx {
namespace {

glm::vec2 Map(const glm::mat3& m, const glm::vec2& p) {
    return glm::vec2(m * glm::vec3(p, 1.f));
}

/// Quad of local rectangle `r` with texture rectangle `uv` (min = top-left, max = bottom-right).
void LocalQuad(UiDrawList& out, const UiBatchState& st, const glm::mat3& m, const UiRect& r,
               const glm::vec2& uvMin, const glm::vec2& uvMax, uint32_t rgba) {
    const glm::vec2 pos[4] = {Map(m, r.min), Map(m, {r.min.x, r.max.y}), Map(m, r.max),
                              Map(m, {r.max.x, r.min.y})};
    const glm::vec2 uv[4] = {{uvMin.x, uvMax.y}, uvMin, {uvMax.x, uvMin.y}, uvMax};
    out.Quad(st, pos, uv, rgba);
}

/// Texture coordinate at fraction `f` (0..1, y up) of the sprite.
glm::vec2 UvAt(const Sprite* s, const glm::vec2& f) {
    if (!s) return {0.5f, 0.5f};
    return {s->uvMin.x + (s->uvMax.x - s->uvMin.x) * f.x, s->uvMax.y + (s->uvMin.y - s->uvMax.y) * f.y};
}

}  // namespace

void Image::SetSprite(std::string_view path) {
    // Look up before assigning: `path` may view the name this image holds now.
    _sprite = path.empty() ? nullptr : SpriteAtlas::Get().Find(path);
    _spriteName.assign(path.data(), path.size());
}

void Image::SetSprite(const Sprite* sprite) {
    _sprite = sprite;
    _spriteName = sprite ? sprite->name : std::string();
}

UiBatchState Image::BatchState() const {
    return UiBatchState{_sprite ? _sprite->texture : nullptr, nullptr, material};
}

void Image::Populate(UiDrawList& out, const RectTransform& rect, float alpha) {
    const uint32_t rgba = PackRgba(DrawColor(alpha));
    if ((rgba >> 24) == 0) return;
    if (type == Type::Sliced && _sprite && _sprite->border != glm::vec4(0.f)) {
        Sliced(out, rect, rgba);
        return;
    }
    UiRect r = rect.LocalRect();
    if (preserveAspect && _sprite && _sprite->size.x > 0 && _sprite->size.y > 0) {
        const glm::vec2 size = r.Size();
        const float k = std::min(size.x / _sprite->size.x, size.y / _sprite->size.y);
        const glm::vec2 fit = _sprite->size * k;
        r = UiRect{r.Center() - fit * 0.5f, r.Center() + fit * 0.5f};
    }
    const UiBatchState st{_sprite ? _sprite->texture : nullptr, nullptr, material};
    const glm::vec2 uvMin = _sprite ? _sprite->uvMin : glm::vec2(0.f),
                    uvMax = _sprite ? _sprite->uvMax : glm::vec2(1.f);
    if (type != Type::Filled) {
        LocalQuad(out, st, rect.ToScreen(), r, uvMin, uvMax, rgba);
        return;
    }
    const float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0.f) return;
    if (fillMethod == FillMethod::Radial360) {
        Radial(out, rect, r, rgba);
        return;
    }
    // Linear fills cut the rectangle and its texture rectangle at the same fraction.
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    glm::vec2 f0(0.f), f1(1.f);
    if (fillOrigin == 0)
        f1[axis] = amount;
    else
        f0[axis] = 1.f - amount;
    const glm::vec2 size = r.Size();
    const UiRect cut{r.min + size * f0, r.min + size * f1};
    const glm::vec2 a = UvAt(_sprite, f0), b = UvAt(_sprite, f1);  // bottom-left and top-right
    const glm::vec2 cutUvMin{a.x, b.y}, cutUvMax{b.x, a.y};
    LocalQuad(out, st, rect.ToScreen(), cut, _sprite ? cutUvMin : glm::vec2(0.f),
              _sprite ? cutUvMax : glm::vec2(1.f), rgba);
}

void Image::Sliced(UiDrawList& out, const RectTransform& rect, uint32_t rgba) const {
    const UiRect& r = rect.LocalRect();
    const glm::vec2 size = r.Size();
    glm::vec4 b = _sprite->border;  // left, bottom, right, top in canvas units
    // A rectangle smaller than its corners shrinks them evenly instead of folding them over.
    const float kx = b.x + b.z > size.x && b.x + b.z > 0 ? size.x / (b.x + b.z) : 1.f;
    const float ky = b.y + b.w > size.y && b.y + b.w > 0 ? size.y / (b.y + b.w) : 1.f;
    const float xs[4] = {r.min.x, r.min.x + b.x * kx, r.max.x - b.z * kx, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + b.y * ky, r.max.y - b.w * ky, r.max.y};
    const glm::vec2 ss = _sprite->size;
    const float fx[4] = {0.f, b.x / ss.x, 1.f - b.z / ss.x, 1.f};
    const float fy[4] = {0.f, b.y / ss.y, 1.f - b.w / ss.y, 1.f};
    const UiBatchState st{_sprite->texture, nullptr, material};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const glm::vec2 lo = UvAt(_sprite, {fx[i], fy[j]}), hi = UvAt(_sprite, {fx[i + 1], fy[j + 1]});
            LocalQuad(out, st, rect.ToScreen(), UiRect{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {lo.x, hi.y},
                      {hi.x, lo.y}, rgba);
        }
    }
}

void Image::Radial(UiDrawList& out, const RectTransform& rect, const UiRect& r, uint32_t rgba) const {
    // A fan from the centre to the rectangle's edge, from the origin's direction around by the fill's
    // angle; the rectangle's corners are points of the fan so its outline stays straight.
    constexpr float Pi = 3.14159265f;
    const float start = std::array<float, 4>{-Pi / 2, Pi, Pi / 2, 0.f}[std::clamp(fillOrigin, 0, 3)];
    const float sweep = 2 * Pi * std::clamp(fillAmount, 0.f, 1.f) * (fillClockwise ? -1.f : 1.f);
    auto edge = [](float a) {  // point on the square [-1, 1]^2 in direction a
        const glm::vec2 d{std::cos(a), std::sin(a)};
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    std::array<float, 8> angles{};
    int n = 0;
    angles[n++] = 0.f;
    for (float corner : {Pi / 4, 3 * Pi / 4, 5 * Pi / 4, 7 * Pi / 4}) {
        // Corners strictly inside the sweep, as offsets from the start in the sweep's direction.
        float off = std::fmod((corner - start) * (sweep < 0 ? -1.f : 1.f) + 4 * Pi, 2 * Pi);
        if (off > 0.f && off < std::abs(sweep)) angles[n++] = off;
    }
    angles[n++] = std::abs(sweep);
    for (int i = 1; i < n; ++i)  // at most six angles: a plain insertion sort
        for (int j = i; j > 0 && angles[size_t(j)] < angles[size_t(j - 1)]; --j)
            std::swap(angles[size_t(j)], angles[size_t(j - 1)]);
    std::array<UiVertex, 9> v{};
    std::array<uint32_t, 21> idx{};
    const glm::vec2 c = r.Center(), half = r.Size() * 0.5f;
    const glm::mat3& m = rect.ToScreen();
    auto vertex = [&](const glm::vec2& unit) {
        const glm::vec2 local = c + unit * half;
        return UiVertex{Map(m, local), UvAt(_sprite, unit * 0.5f + 0.5f), rgba};
    };
    v[0] = vertex({0.f, 0.f});
    for (int i = 0; i < n; ++i)
        v[size_t(i) + 1] = vertex(edge(start + angles[size_t(i)] * (sweep < 0 ? -1.f : 1.f)));
    int k = 0;
    for (int i = 1; i < n; ++i) {
        idx[size_t(k++)] = 0;
        idx[size_t(k++)] = uint32_t(i);
        idx[size_t(k++)] = uint32_t(i + 1);
    }
    out.Triangles(UiBatchState{_sprite ? _sprite->texture : nullptr, nullptr, material},
                  std::span<const UiVertex>(v.data(), size_t(n) + 1),
                  std::span<const uint32_t>(idx.data(), size_t(k)));
}

struct ImageFields {
    static void List(FieldList<Image>& f) {
        f.Field("sprite", &Image::_spriteName)
            .Field("color", &Image::color)
            .Field("raycastTarget", &Image::raycastTarget)
            .Field("imageType", &Image::type)  // "type" names the component in templates
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillAmount", &Image::fillAmount)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("preserveAspect", &Image::preserveAspect);
    }
};

VX_REGISTER_COMPONENT(Image, "Image", [](FieldList<Image>& f) { ImageFields::List(f); });

}  // namespace vx
