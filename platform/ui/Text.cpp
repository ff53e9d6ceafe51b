/*
 * Turns a label's string into positioned glyph quads and adds them to the UI draw list. Populate
 * and DrawBounds both go through Layout, which loads the font, returns the cached quads if the key
 * still matches, and otherwise decodes the text into _chars, breaks it into _lines and places
 * _quads. These three buffers are shared by the steps, so their order matters. Layout works in
 * local units with y up; the matrix to screen pixels is applied only when drawing, so colour and
 * effect changes need no new layout.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/RectTransform.h"

namespace vx {
namespace {

// The index of a name is cast to the enum, so the order must match TextAnchor; Emit also relies on
// it to split the value into row and column.
constexpr std::array<std::string_view, 9> s_anchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                           "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                           "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr std::array<std::string_view, 3> s_effectNames = {"None", "Shadow", "Outline"};

// Lets templates name an enum value ("MiddleCenter") or give its number.
template <class E, size_t N>
void ReadNamedEnum(E& v, const FieldValue& j, FieldReadContext& ctx,
                   const std::array<std::string_view, N>& names) {
    if (j.IsInteger()) {
        // A number too large for int becomes -1, so the range check below rejects it as well.
        const int i = j.FitsInt() ? j.GetInt() : -1;
        if (i < 0 || i >= int(N)) ctx.Fail("value out of range (0.." + std::to_string(N - 1) + ")");
        v = E(i);
        return;
    }
    if (!j.IsString()) ctx.Fail("wrong value type (name or number expected)");
    const std::string s = j.GetString();
    for (size_t i = 0; i < N; ++i)
        if (names[i] == s) {
            v = E(i);
            return;
        }
    ctx.Fail("unknown value \"" + s + "\"");
}

bool IsSpace(char32_t c) {
    return c == U' ';
}

// Outline copies: the four diagonals, then the four sides, each scaled by the effect distance.
constexpr std::array<glm::vec2, 8> s_ring = {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1),
                                             glm::vec2(1, 1),   glm::vec2(-1, 0), glm::vec2(1, 0),
                                             glm::vec2(0, -1),  glm::vec2(0, 1)};

// Adds one copy of the quads per offset. Offsets are applied in local units before the matrix, so
// they scale and turn with the label, while `nudge` is added afterwards in screen pixels.
void EmitQuads(UiDrawList& out, std::span<const TextQuad> quads, const Font& font, const Material* material,
               const glm::mat3& m, const glm::vec2& nudge, std::span<const glm::vec2> offsets,
               uint32_t rgba) {
    auto screen = [&](const glm::vec2& p) { return glm::vec2(m * glm::vec3(p, 1.f)) + nudge; };
    // Quads come sorted by page, so each page is one run (and one batch).
    for (size_t a = 0; a < quads.size();) {
        size_t b = a;
        while (b < quads.size() && quads[b].page == quads[a].page) ++b;
        const UiBatchState state{&font.Page(quads[a].page), nullptr, material};
        for (const glm::vec2& o : offsets) {
            for (size_t i = a; i < b; ++i) {
                const TextQuad& q = quads[i];
                const glm::vec2 lo = q.min + o, hi = q.max + o;
                const glm::vec2 pos[4] = {screen(lo), screen({lo.x, hi.y}), screen(hi), screen({hi.x, lo.y})};
                // Positions have y up but texture v runs down, so the lower corners take uvMax.y
                // and the upper ones uvMin.y.
                const glm::vec2 uv[4] = {{q.uvMin.x, q.uvMax.y}, q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax};
                out.Quad(state, pos, uv, rgba);
            }
        }
        a = b;
    }
}

}  // namespace

// Only this file reads these enums from templates, so the codecs live here, out of the public header.
template <>
struct FieldCodec<TextAnchor> {
    static void Read(TextAnchor& v, const FieldValue& j, FieldReadContext& ctx) {
        ReadNamedEnum(v, j, ctx, s_anchorNames);
    }
    static void Copy(TextAnchor& dst, const TextAnchor& src, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<TextEffect> {
    static void Read(TextEffect& v, const FieldValue& j, FieldReadContext& ctx) {
        ReadNamedEnum(v, j, ctx, s_effectNames);
    }
    static void Copy(TextEffect& dst, const TextEffect& src, const CloneMap&) { dst = src; }
};

// Neither loads the font nor lays out, so the texture is null until a font is loaded and has a
// page.
UiBatchState Text::BatchState() const {
    return UiBatchState{_font && _font->PageCount() > 0 ? &_font->Page(0) : nullptr, nullptr, material};
}

// Starts from the screen rectangle and only ever grows it, so the result covers the rectangle even
// when the text is smaller.
UiRect Text::DrawBounds(const RectTransform& rect) {
    UiRect r = rect.ScreenRect();
    const glm::mat3& m = rect.ToScreen();
    const float scale = glm::length(glm::vec2(m[1]));  // as Populate measures it
    if (scale <= 0.f) return r;
    // The key compares the scale exactly, so the same measure as in Populate lets both share one
    // cached layout.
    Layout(rect.LocalRect(), scale);  // a missing font throws here, once, to the UI's callback boundary
    if (_quads.empty()) return r;
    // The distance is added whatever the effect is: the default (1, -1) pads by 2 units on each
    // side. The 2 pixels added below leave room for glyph snapping and the nudge in Populate.
    const glm::vec2 pad = glm::abs(effectDistance) + glm::vec2(1.f);
    const UiRect local{_bounds.min - pad, _bounds.max + pad};
    const glm::vec2 corners[4] = {
        local.min, {local.min.x, local.max.y}, local.max, {local.max.x, local.min.y}};
    // All four corners are needed, since a turned label can have its extremes at any of them.
    for (const glm::vec2& c : corners) {
        const glm::vec2 p = glm::vec2(m * glm::vec3(c, 1.f));
        r.min = glm::min(r.min, p - glm::vec2(2.f));
        r.max = glm::max(r.max, p + glm::vec2(2.f));
    }
    return r;
}

// Reads _font, so EnsureFont must have succeeded first. A new field that affects layout has to be
// added to Key, here and in StoreKey, or changing it would leave old quads on screen. Colour and
// effect are absent because they are applied at draw time.
bool Text::KeyMatches(const UiRect& rect, float scale) const {
    const Key& k = _key;
    return k.generation == _font->Generation() && k.scale == scale && k.rect.min == rect.min &&
           k.rect.max == rect.max && k.fontSize == fontSize && k.alignment == alignment &&
           k.bestFit == bestFit && k.minSize == minSize && k.maxSize == maxSize && k.wrap == wrap &&
           k.lineSpacing == lineSpacing && k.text == text && k.font == font;
}

void Text::StoreKey(const UiRect& rect, float scale) {
    _key.text = text;
    _key.font = font;
    _key.fontSize = fontSize;
    _key.minSize = minSize;
    _key.maxSize = maxSize;
    _key.alignment = alignment;
    _key.bestFit = bestFit;
    _key.wrap = wrap;
    _key.lineSpacing = lineSpacing;
    _key.scale = scale;
    _key.rect = rect;
    // Stored after the layout, because placing glyphs can itself restart the atlas and change the
    // generation.
    _key.generation = _font->Generation();
}

// Returns true with _font set, or false for a font name already known to fail; the first failure
// of a name throws. Setting another font name leads to a new attempt.
bool Text::EnsureFont() {
    if (_font && _font->Name() == font) return true;
    _font = nullptr;
    // Quads of the previous font must not be returned from the cache, so the layout is marked
    // stale before loading.
    _laidOut = false;
    if (!_failedFont.empty() && _failedFont == font) return false;
    try {
        _font = &Font::Load(font);
        _failedFont.clear();
        return true;
    } catch (const ContentError&) {
        _failedFont = font;
        throw;  // once, to the callback boundary, which logs it with the label's path
    }
}

// Greedy line breaking of _chars into _lines, which are replaced on each call. Even empty text
// yields one empty line, and so does the part after a final newline.
void Text::BreakLines(float size, float width) {
    Font& f = *_font;
    _lines.clear();
    // Left and right of the line's box: the pen's span and the ink, whichever reaches further.
    auto close = [&](size_t begin, size_t end) {
        while (end > begin && IsSpace(_chars[end - 1])) --end;
        // Left starts at 0 and goes negative only when ink reaches before the pen's start; right
        // covers the final pen position too, so a narrow glyph keeps its full advance.
        Line line{begin, end, 0.f, 0.f};
        float pen = 0.f;
        for (size_t i = begin; i < end; ++i) {
            if (i > begin) pen += f.Kerning(_chars[i - 1], _chars[i], size);
            if (!IsSpace(_chars[i])) {
                const glm::vec2 ink = f.InkExtent(_chars[i], size);
                line.left = std::min(line.left, pen + ink.x);
                line.right = std::max(line.right, pen + ink.y);
            }
            pen += f.Advance(_chars[i], size);
            line.right = std::max(line.right, pen);
        }
        _lines.push_back(line);
    };
    // The largest size_t stands for "no space on this line yet".
    size_t start = 0, lastSpace = std::numeric_limits<size_t>::max();
    float pen = 0.f;
    for (size_t i = 0; i < _chars.size(); ++i) {
        const char32_t c = _chars[i];
        if (c == U'\n') {
            close(start, i);
            start = i + 1;
            pen = 0.f;
            lastSpace = std::numeric_limits<size_t>::max();
            continue;
        }
        const float kern = i > start ? f.Kerning(_chars[i - 1], c, size) : 0.f;
        if (IsSpace(c)) {
            // A space never causes a break itself: it may hang past the width, and close() trims
            // it if the line ends there.
            lastSpace = i;
        } else if (wrap && i > start) {
            // The test needs i > start, so each line takes at least one character even when the
            // box is narrower than it. Without that the loop would never move on.
            const float reach = pen + kern + std::max(f.Advance(c, size), f.InkExtent(c, size).y);
            if (reach > width) {
                // Break after the last space of the line, or inside a word longer than the line.
                const bool atSpace = lastSpace != std::numeric_limits<size_t>::max() && lastSpace > start;
                // With advances of 10, no kerning and width 35, "aa bb" reaches 40 at the first b:
                // the line closes as "aa" and the next starts at that b, past the space. A space
                // at the very start of a line does not count, as breaking there would give an
                // empty line.
                const size_t at = atSpace ? lastSpace : i;
                close(start, at);
                start = at;
                while (start < i && IsSpace(_chars[start])) ++start;
                lastSpace = std::numeric_limits<size_t>::max();
                pen = 0.f;
                // Measures again the characters carried over to the new line, up to but excluding
                // i, whose own advance and kerning are added when the loop returns to it.
                for (size_t k = start; k < i; ++k)
                    pen += f.Advance(_chars[k], size) +
                           (k > start ? f.Kerning(_chars[k - 1], _chars[k], size) : 0.f);
                --i;  // look at this character again on the new line: the rest of the word may still not fit
                continue;
            }
        }
        pen += kern + f.Advance(c, size);
    }
    close(start, _chars.size());
}

// Tests one size for best fit and overwrites _lines as a side effect. With wrap on, a long word
// split inside still counts as fitting.
bool Text::Fits(float size, const UiRect& rect) {
    const glm::vec2 box = rect.Size();
    BreakLines(size, box.x);
    constexpr float Slack = 1e-3f;
    for (const Line& l : _lines)
        if (l.right - l.left > box.x + Slack) return false;
    // Only the gaps between lines use the line spacing. Ascender 19, descender -5, line height 28
    // and spacing 1 give three lines a height of 24 + 56 = 80.
    const float lines = float(std::max<size_t>(_lines.size(), 1) - 1);
    const float height =
        _font->Ascender(size) - _font->Descender(size) + lines * _font->LineHeight(size) * lineSpacing;
    return height <= box.y + Slack;
}

// Places the glyphs of _lines, which must have been broken at the same size. Without a positive
// size it leaves no quads and default bounds.
void Text::Emit(float size, const UiRect& rect, float scale) {
    Font& f = *_font;
    _quads.clear();
    _bounds = UiRect{};
    if (_lines.empty() || size <= 0.f) return;
    // Positions snap to the screen's pixel grid (relative to the pivot; Populate snaps the pivot).
    auto snap = [scale](float v) { return std::round(v * scale) / scale; };
    const int pixels = std::max(1, int(std::lround(size * scale)));
    const int raster = std::min(pixels, Font::MaxPixelSize);
    // Size 24 at scale 1.5 is rasterized at 36 pixels, so k is 2/3 and a bitmap 18 pixels wide
    // covers 12 units, again 18 pixels on screen. Above MaxPixelSize the bitmap is stretched
    // instead.
    const float k = size / float(raster);  // local units per bitmap pixel
    const float asc = f.Ascender(size), desc = f.Descender(size), step = f.LineHeight(size) * lineSpacing;
    const float n = float(_lines.size());
    const float block = asc - desc + (n - 1.f) * step;
    // Row and column of the anchor: MiddleCenter is 4, so both are 1.
    const int v = int(alignment) / 3, h = int(alignment) % 3;
    // Baseline of the first line, y up. With ascender 19, descender -5, step 28, two lines and a
    // rectangle from -50 to 50, it is 31 for upper, 7 for middle and -17 for lower.
    const float first = v == 0   ? rect.max.y - asc
                        : v == 1 ? rect.Center().y + block * 0.5f - asc
                                 : rect.min.y - desc + (n - 1.f) * step;
    // Starts inverted, so the first line sets both corners.
    _bounds =
        UiRect{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (size_t j = 0; j < _lines.size(); ++j) {
        const Line& line = _lines[j];
        const float base = snap(first - float(j) * step);
        // Uses the measured extent, not the pen origin, so ink reaching left of the pen still
        // starts at the rectangle's edge.
        const float x0 = h == 0   ? rect.min.x - line.left
                         : h == 1 ? rect.Center().x - (line.left + line.right) * 0.5f
                                  : rect.max.x - line.right;
        _bounds.min = glm::min(_bounds.min, glm::vec2(x0 + line.left, base + desc));
        _bounds.max = glm::max(_bounds.max, glm::vec2(x0 + line.right, base + asc));
        float pen = x0;
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = _chars[i];
            if (i > line.begin) pen += f.Kerning(_chars[i - 1], c, size);
            if (!IsSpace(c)) {
                const FontGlyph& g = f.Glyph(c, raster);
                // A glyph without a page gets no quad, but the pen still advances past it.
                if (g.page >= 0) {
                    TextQuad q;
                    // Only the drawn position is snapped; the pen keeps its fraction, so rounding
                    // errors do not add up along the line.
                    q.min.x = snap(pen) + float(g.offset.x) * k;
                    q.max.x = q.min.x + float(g.size.x) * k;
                    q.max.y = base + float(g.offset.y) * k;
                    q.min.y = q.max.y - float(g.size.y) * k;
                    q.uvMin = g.uvMin;
                    q.uvMax = g.uvMax;
                    q.page = g.page;
                    _quads.push_back(q);
                }
            }
            pen += f.Advance(c, size);
        }
    }
    const bool onePage = std::all_of(_quads.begin(), _quads.end(),
                                     [&](const TextQuad& q) { return q.page == _quads[0].page; });
    // EmitQuads makes one run per page and needs equal pages side by side; the stable sort keeps
    // text order within a page.
    if (!onePage)
        std::stable_sort(_quads.begin(), _quads.end(),
                         [](const TextQuad& a, const TextQuad& b) { return a.page < b.page; });
}

// The returned span views _quads, so it holds only until the next layout. An unavailable font
// gives an empty span, after the first attempt has thrown.
std::span<const TextQuad> Text::Layout(const UiRect& rect, float scale) {
    if (!EnsureFont()) {
        _quads.clear();
        return _quads;
    }
    // Snapping divides by the scale, so zero is kept out; the key is compared and stored with the
    // clamped value.
    scale = std::max(scale, 1e-4f);
    if (_laidOut && KeyMatches(rect, scale)) return _quads;
    // Twice at most: when the atlas fills up during the layout, it starts again empty and the glyphs
    // placed before are gone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint32_t generation = _font->Generation();
        _chars.clear();
        for (size_t i = 0; i < text.size();) {
            const char32_t c = Font::DecodeUtf8(text, i);
            // A tab becomes a single space, and control characters other than newline are dropped.
            if (c == U'\t') {
                _chars.push_back(U' ');
            } else if (c == U'\n' || c >= 0x20) {
                _chars.push_back(c);
            }
        }
        float size = float(std::max(fontSize, 0));
        if (bestFit) {
            const int lo = std::max(1, minSize), hi = std::max(lo, maxSize);
            int best = lo;
            // Binary search for the largest fitting size, which assumes that sizes above a failing
            // one fail too. From 10..40 it tries 25; if that fits it goes on with 26..40,
            // otherwise with 10..24. If nothing fits, `best` stays at the smallest size.
            for (int a = lo, b = hi; a <= b;) {
                const int mid = a + (b - a) / 2;
                if (Fits(float(mid), rect)) {
                    best = mid;
                    a = mid + 1;
                } else {
                    b = mid - 1;
                }
            }
            size = float(best);
        }
        _laidOutSize = size;
        // Needed after best fit as well: _lines holds the last size tried, which may not be the
        // chosen one.
        BreakLines(size, rect.Size().x);
        Emit(size, rect, scale);
        // An unchanged generation means no glyph placed in this pass has lost its atlas cell.
        if (_font->Generation() == generation) break;
    }
    StoreKey(rect, scale);
    _laidOut = true;
    ++_layoutCount;
    return _quads;
}

void Text::Populate(UiDrawList& out, const RectTransform& rect, float alpha) {
    const glm::mat3& m = rect.ToScreen();
    const float scale = glm::length(glm::vec2(m[1]));  // screen pixels per unit, vertically
    if (scale <= 0.f) return;
    Layout(rect.LocalRect(), scale);
    if (_quads.empty()) return;
    // An unturned label lands on whole pixels, so its glyphs map texel to pixel.
    glm::vec2 nudge(0.f);
    // For a pivot at (100.3, 50.6) the nudge is (-0.3, 0.4), at most half a pixel per axis. A
    // turned label is left alone, as its glyphs cannot line up with the grid anyway.
    if (m[0].y == 0.f && m[1].x == 0.f) nudge = glm::round(glm::vec2(m[2])) - glm::vec2(m[2]);
    const glm::vec4 c = DrawColor(alpha);
    if (effect != TextEffect::None) {
        // The effect fades with the label: effect alpha 0.5 and label alpha 0.5 give 0.25.
        const uint32_t rgba = PackRgba(effectColor * glm::vec4(1.f, 1.f, 1.f, c.a));
        std::array<glm::vec2, 8> offsets;
        size_t count = 1;
        if (effect == TextEffect::Shadow) {
            offsets[0] = effectDistance;
        } else {
            // An outline adds eight copies, so each glyph costs nine quads with the label itself.
            count = s_ring.size();
            for (size_t i = 0; i < count; ++i) offsets[i] = s_ring[i] * glm::abs(effectDistance);
        }
        EmitQuads(out, _quads, *_font, material, m, nudge, std::span(offsets.data(), count), rgba);
    }
    // A single zero offset draws the label itself, added after the effect so that it lies on top.
    const glm::vec2 none[1] = {glm::vec2(0.f)};
    EmitQuads(out, _quads, *_font, material, m, nudge, none, PackRgba(c));
}

// The strings are the keys used in templates, so renaming one breaks existing content. The enum
// codecs must stay above this point, since a specialization has to be declared before its first
// use.
VX_REGISTER_COMPONENT(Text, "Text", [](FieldList<Text>& f) {
    f.Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("effect", &Text::effect)
        .Field("effectColor", &Text::effectColor)
        .Field("effectDistance", &Text::effectDistance);
});

}  // namespace vx
