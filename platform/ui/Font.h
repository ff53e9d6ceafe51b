#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/UiTexture.h"

namespace vx {

/// One rasterized glyph in a font's atlas, in pixels of the size it was drawn at.
struct FontGlyph {
    int page = -1;         ///< atlas page (Font::Page); -1 for a glyph without pixels (a space)
    glm::vec2 uvMin{0.f};  ///< texture coordinates of the bitmap's top-left corner (v grows downward)
    glm::vec2 uvMax{0.f};  ///< texture coordinates of the bitmap's bottom-right corner
    glm::ivec2 offset{0};  ///< left and top edge of the bitmap from the pen on the baseline (pixels, y up)
    glm::ivec2 size{0};    ///< bitmap width and height in pixels
};

/// A TrueType font: metrics for layout and a glyph atlas filled on demand. Layout metrics scale linearly
/// with the size (unhinted), so a label measures the same at every screen size; glyph bitmaps are drawn at
/// the pixel size they appear at on screen. Characters the font lacks draw its missing-glyph box.
/// Main thread only. Fonts loaded by path live for the whole run.
class Font {
public:
    static constexpr int PageSize = 1024;     ///< atlas pages are PageSize x PageSize coverage bytes
    static constexpr int MaxPages = 4;        ///< when these are full the atlas is emptied (Generation)
    static constexpr int MaxPixelSize = 256;  ///< larger text draws these bitmaps scaled up
    static constexpr std::string_view DefaultPath = "Fonts/Comfortaa-Bold";  ///< the game's font

    /// The font at asset path `path` ("Fonts/Comfortaa-Bold" is assets/Fonts/Comfortaa-Bold.ttf), opened on
    /// first use and kept for the run; throws ContentError when it is missing or not a font.
    static Font& Load(std::string_view path);

    /// Opens the font file `file` (`name` for logs); throws ContentError when it cannot. Prefer Load.
    Font(const std::filesystem::path& file, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Asset path (or file name) for logs.
    const std::string& Name() const { return _name; }

    /// Height of the tallest letters above the baseline, for text of `size` (any unit; same unit back).
    float Ascender(float size) const;
    /// Depth below the baseline, negative, for text of `size`.
    float Descender(float size) const;
    /// Baseline-to-baseline distance for text of `size`.
    float LineHeight(float size) const;
    /// Pen advance of `c` for text of `size`.
    float Advance(char32_t c, float size);
    /// Horizontal ink extent of `c` from the pen (left, right) for text of `size`.
    glm::vec2 InkExtent(char32_t c, float size);
    /// Kerning between `left` and `right` added to the pen for text of `size` (0 when the font has none).
    float Kerning(char32_t left, char32_t right, float size);
    /// True when the font has a kerning table.
    bool HasKerning() const;
    /// True when the font has a glyph for `c` (otherwise `c` draws the missing-glyph box).
    bool HasGlyph(char32_t c);

    /// The bitmap of `c` drawn at `pixelSize` pixels per em (clamped to 1..MaxPixelSize), rasterized into the
    /// atlas on first use. The reference stays valid until Generation() changes.
    const FontGlyph& Glyph(char32_t c, int pixelSize);
    /// Atlas pages made so far (channels 1, rows top first).
    int PageCount() const;
    /// Atlas page `i`; pages live as long as the font (their revision changes when pixels do).
    const UiTexture& Page(int i) const;
    /// Glyph bitmaps in the atlas (all sizes).
    int GlyphCount() const;
    /// Bumped each time the full atlas is emptied to make room; glyphs and texture coordinates from
    /// before are gone and laid-out text must be laid out again.
    uint32_t Generation() const;

    /// Decodes the UTF-8 character at byte `i` of `s` and moves `i` past it; malformed bytes give U+FFFD
    /// and move on by at least one byte. `i` must be below `s.size()`.
    static char32_t DecodeUtf8(std::string_view s, size_t& i);

private:
    struct Impl;  // keeps FreeType out of this header
    std::unique_ptr<Impl> _impl;
    std::string _name;
};

}  // namespace vx
