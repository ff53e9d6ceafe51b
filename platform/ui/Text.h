#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace vx {

/// Where a label's lines sit in its rectangle: vertical (upper, middle, lower) by horizontal (left, centre,
/// right). Templates give it as a name ("MiddleCenter") or its number (0..8 in this order).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A copy of the glyphs drawn under a label so it reads over the 3D scene.
enum class TextEffect { None, Shadow, Outline };

/// One laid-out glyph: its quad in the label's local units (y up, pivot at the origin) and its atlas cell.
struct TextQuad {
    glm::vec2 min{0.f};    ///< lower-left corner
    glm::vec2 max{0.f};    ///< upper-right corner
    glm::vec2 uvMin{0.f};  ///< atlas coordinates of the upper-left corner
    glm::vec2 uvMax{0.f};  ///< atlas coordinates of the lower-right corner
    int page = 0;          ///< atlas page of the label's font
};

/// A text label of a window. Lays its UTF-8 text out in its rectangle with the font's metrics and draws the
/// glyphs from the font's atlas, rasterized at the pixel size they have on this screen, so text is crisp on
/// every phone. Labels are no raycast targets by default: a tap goes through them to the button behind.
/// A missing font is a content error of the label (logged once with its path), never a crash.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;                     ///< shown as is (UTF-8); "\n" starts a new line
    std::string font{Font::DefaultPath};  ///< asset path of the font (assets/<font>.ttf)
    int fontSize = 24;                    ///< em size in canvas units at the reference resolution
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bestFit =
        false;         ///< use the largest size in minSize..maxSize that fits the rectangle (not fontSize)
    int minSize = 10;  ///< smallest best-fit size (canvas units); used when even it does not fit
    int maxSize = 40;  ///< largest best-fit size (canvas units)
    bool wrap = true;  ///< break lines at spaces (or inside a word too long) to the rectangle's width
    float lineSpacing = 1.f;  ///< multiple of the font's line height
    TextEffect effect = TextEffect::None;
    glm::vec4 effectColor{0.f, 0.f, 0.f, 0.5f};  ///< RGBA; its alpha is also multiplied by the label's
    glm::vec2 effectDistance{1.f, -1.f};         ///< shadow offset, or outline thickness (canvas units)

    /// Appends the effect copies, then the glyphs (grouped by atlas page), laid out again only when the
    /// text, a layout field, the rectangle, the screen scale or the font's atlas changed.
    void Populate(UiDrawList& out, const RectTransform& rect, float alpha) override;
    /// Glyphs of the first atlas page (a label rarely spans two).
    UiBatchState BatchState() const override;
    /// The rectangle and the laid-out glyphs with their effect (text may overflow its rectangle); lays the
    /// label out first when it changed. Throws ContentError for a missing font (once).
    UiRect DrawBounds(const RectTransform& rect) override;

    /// Lays the label out in `rect` (local units) for `scale` screen pixels per unit, unless nothing changed
    /// since the last call; the glyph quads, without effect copies. Throws ContentError for a missing font.
    std::span<const TextQuad> Layout(const UiRect& rect, float scale);
    /// Glyph quads of the last layout.
    std::span<const TextQuad> Quads() const { return _quads; }
    /// Size used by the last layout (fontSize, or best fit's choice), canvas units.
    float LaidOutSize() const { return _laidOutSize; }
    /// Lines of the last layout.
    int LineCount() const { return int(_lines.size()); }
    /// Bounds of the last layout's lines (advances and ink) in local units; empty for empty text.
    const UiRect& LaidOutBounds() const { return _bounds; }
    /// The font of the last layout, or null before one.
    Font* LoadedFont() const { return _font; }
    /// Layouts done so far (a steady label does none).
    uint32_t LayoutCount() const { return _layoutCount; }

private:
    struct Line {
        size_t begin = 0, end = 0;  // codepoints [begin, end), trailing spaces excluded
        float left = 0.f, right = 0.f;
    };
    /// Everything a layout depends on; a frame whose key matches draws the cached quads.
    struct Key {
        std::string text, font;
        int fontSize = 0, minSize = 0, maxSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool bestFit = false, wrap = false;
        float lineSpacing = 0.f, scale = 0.f;
        UiRect rect;
        uint32_t generation = 0;
    };
    bool KeyMatches(const UiRect& rect, float scale) const;
    void StoreKey(const UiRect& rect, float scale);
    bool EnsureFont();
    void BreakLines(float size, float width);
    bool Fits(float size, const UiRect& rect);
    void Emit(float size, const UiRect& rect, float scale);

    Font* _font = nullptr;
    std::string _failedFont;  // a font that failed to load, so the error is logged once, not every frame
    Key _key;
    bool _laidOut = false;
    std::vector<char32_t> _chars;
    std::vector<Line> _lines;
    std::vector<TextQuad> _quads;
    float _laidOutSize = 0.f;
    UiRect _bounds;
    uint32_t _layoutCount = 0;
};

}  // namespace vx
