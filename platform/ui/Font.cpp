/*
 * Opens scalable fonts with FreeType and answers two kinds of question about them. Layout queries
 * read metrics cached per character in ems and multiply them by the requested size. Glyph queries
 * rasterize a character at one pixel size, pack the bitmap into shared atlas pages and cache its
 * location. Both paths go through the character cache and share one FreeType face, whose current
 * size and glyph slot change as glyphs are loaded. When the last page fills up, every cached
 * bitmap is dropped at once and the generation number rises, while the em metrics survive.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"

namespace vx {
namespace {

constexpr int s_pad = 1;  // empty texels around each glyph so filtering never bleeds a neighbour in

// The transparent comparator lets Load search with a string_view without building a std::string
// first.
std::map<std::string, std::unique_ptr<Font>, std::less<>> s_fonts;

}  // namespace

struct Font::Impl {
    /// Layout metrics of one character, in ems.
    struct CharInfo {
        FT_UInt index = 0;
        float advance = 0.f;
        float inkLeft = 0.f;
        float inkRight = 0.f;
    };

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> data;  // FreeType reads the face from this buffer for its whole life
    float ascender = 0.f, descender = 0.f, lineHeight = 0.f;  // ems
    // Zero matches no clamped request, so the first glyph always sets the face size.
    int faceSize = 0;                                         // pixel size the face is set to

    std::unordered_map<char32_t, CharInfo> chars;
    std::unordered_map<uint64_t, FontGlyph> glyphs;
    std::vector<std::unique_ptr<UiTexture>> pages;
    int page = 0, x = s_pad, y = s_pad, shelf = 0;  // shelf packer: next free spot on the current page
    uint32_t generation = 0;
    FontGlyph empty;

    // The face goes first because closing the library would also destroy it. This body runs before
    // the members are destroyed, so the font bytes are still there.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Looks up or measures a character once for all sizes. An advance of 600 units in a 1000-unit
    // em is stored as 0.6, which gives 12 at size 20. If the outline does not load, zero metrics
    // are cached with the index.
    const CharInfo& Char(char32_t c) {
        if (auto it = chars.find(c); it != chars.end()) return it->second;
        CharInfo info;
        info.index = FT_Get_Char_Index(face, c);
        // Unscaled outlines give metrics that grow linearly with the size.
        if (FT_Load_Glyph(face, info.index, FT_LOAD_NO_SCALE) == 0) {
            const float em = float(face->units_per_EM);
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            info.advance = float(face->glyph->advance.x) / em;
            info.inkLeft = float(m.horiBearingX) / em;
            info.inkRight = float(m.horiBearingX + m.width) / em;
        }
        return chars.emplace(c, info).first->second;
    }

    UiTexture& NewPage(const std::string& name) {
        auto tex = std::make_unique<UiTexture>();
        tex->width = tex->height = PageSize;
        tex->channels = 1;
        tex->pixels.assign(size_t(PageSize) * PageSize, 0);
        tex->path = name + " glyphs " + std::to_string(pages.size());
        // Pages are held by pointer, so references to a page stay valid when the vector grows.
        pages.push_back(std::move(tex));
        return *pages.back();
    }

    /// Empties every page and forgets every glyph; the pages stay (the renderer holds their slots).
    void EmptyAtlas() {
        for (auto& p : pages) {
            std::fill(p->pixels.begin(), p->pixels.end(), uint8_t(0));
            ++p->revision;
        }
        glyphs.clear();
        page = 0;
        x = y = s_pad;
        shelf = 0;
        ++generation;
    }

    /// Finds room for a w x h bitmap; false when the atlas had to be emptied first (the caller retries).
    bool Place(int w, int h, const std::string& name, int& outPage, int& outX, int& outY) {
        // The right-hand padding must fit too: a bitmap 20 wide still fits at x 1003 (1003 + 20 +
        // 1 = 1024), but at 1004 it starts a new shelf below the tallest bitmap of this one.
        if (x + w + s_pad > PageSize) {
            x = s_pad;
            y += shelf + s_pad;
            shelf = 0;
        }
        if (y + h + s_pad > PageSize) {
            if (page + 1 >= MaxPages) {
                Log::Warn("font {}: glyph atlas full, starting it again", name);
                EmptyAtlas();
                return false;
            }
            // After an emptying the later pages already exist and are reused; a new one is made
            // only when the index passes the end.
            ++page;
            x = y = s_pad;
            shelf = 0;
        }
        while (int(pages.size()) <= page) NewPage(name);
        outPage = page;
        outX = x;
        outY = y;
        // From (1, 1), a 20 x 30 bitmap moves x to 22 and raises the shelf to 30, so the next
        // shelf starts at y 32.
        x += w + s_pad;
        shelf = std::max(shelf, h);
        return true;
    }
};

Font& Font::Load(std::string_view path) {
    if (auto it = s_fonts.find(path); it != s_fonts.end()) return *it->second;
    const std::filesystem::path file = AssetStore::Get().FileFor(path, ".ttf");
    // A constructor that throws leaves nothing in the map, so a later Load of the same path tries
    // again.
    auto font = std::make_unique<Font>(file, std::string(path));
    Font& ref = *font;
    s_fonts.emplace(std::string(path), std::move(font));
    return ref;
}

Font::Font(const std::filesystem::path& file, std::string name)
    : _impl(std::make_unique<Impl>()), _name(std::move(name)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError("missing font \"" + _name + "\" (" + file.string() + ")");
    _impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (FT_Init_FreeType(&_impl->library) != 0)
        throw ContentError("font \"" + _name + "\": FreeType did not start");
    if (FT_New_Memory_Face(_impl->library, _impl->data.data(), FT_Long(_impl->data.size()), 0,
                           &_impl->face) != 0 ||
        !FT_IS_SCALABLE(_impl->face))
        throw ContentError("font \"" + _name + "\" is not a scalable font (" + file.string() + ")");
    const FT_Face f = _impl->face;
    const float em = float(f->units_per_EM);
    _impl->ascender = float(f->ascender) / em;
    _impl->descender = float(f->descender) / em;
    _impl->lineHeight = float(f->height) / em;
}

Font::~Font() = default;

float Font::Ascender(float size) const {
    return _impl->ascender * size;
}
float Font::Descender(float size) const {
    return _impl->descender * size;
}
float Font::LineHeight(float size) const {
    return _impl->lineHeight * size;
}
float Font::Advance(char32_t c, float size) {
    return _impl->Char(c).advance * size;
}

glm::vec2 Font::InkExtent(char32_t c, float size) {
    const Impl::CharInfo& info = _impl->Char(c);
    return glm::vec2(info.inkLeft, info.inkRight) * size;
}

bool Font::HasKerning() const {
    return FT_HAS_KERNING(_impl->face);
}
bool Font::HasGlyph(char32_t c) {
    // FreeType returns index 0 for a character the font does not map.
    return _impl->Char(c).index != 0;
}

float Font::Kerning(char32_t left, char32_t right, float size) {
    if (!HasKerning()) return 0.f;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(_impl->face, _impl->Char(left).index, _impl->Char(right).index, FT_KERNING_UNSCALED,
                       &k) != 0)
        return 0.f;
    // Unscaled kerning is in font units: -100 in a 1000-unit em at size 40 gives -4.
    return float(k.x) / float(_impl->face->units_per_EM) * size;
}

const FontGlyph& Font::Glyph(char32_t c, int pixelSize) {
    Impl& m = *_impl;
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    // Character in the high half, size in the low half, so each size has its own entry: 'A' (0x41)
    // at 32 pixels is 0x4100000020.
    const uint64_t key = uint64_t(c) << 32 | uint32_t(pixelSize);
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return it->second;

    // Must come before the render below, because a first lookup loads an outline into the same
    // glyph slot.
    const FT_UInt index = m.Char(c).index;
    if (m.faceSize != pixelSize) {
        // The shared empty glyph is not cached under the key, so the next request tries the size
        // again.
        if (FT_Set_Pixel_Sizes(m.face, 0, FT_UInt(pixelSize)) != 0) return m.empty;
        m.faceSize = pixelSize;
    }
    // Light hinting snaps only vertically, so the bitmaps keep the unhinted advances the layout uses.
    if (FT_Load_Glyph(m.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        Log::Warn("font {}: character U+{:04X} does not render", _name, uint32_t(c));
        // Caching the failure keeps the warning from repeating on every request until the atlas is
        // emptied.
        return m.glyphs.emplace(key, FontGlyph{}).first->second;
    }
    const FT_GlyphSlot g = m.face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    FontGlyph out;
    out.offset = {g->bitmap_left, g->bitmap_top};
    out.size = {int(bm.width), int(bm.rows)};
    // Blank bitmaps are cached with page -1 and take no atlas space.
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY)
        return m.glyphs.emplace(key, FontGlyph{-1, {}, {}, out.offset, {0, 0}}).first->second;

    int page = 0, px = 0, py = 0;
    if (!m.Place(out.size.x, out.size.y, _name, page, px, py)) {
        m.Place(out.size.x, out.size.y, _name, page, px, py);  // the emptied atlas always has room
    }
    UiTexture& tex = *m.pages[size_t(page)];
    for (int row = 0; row < out.size.y; ++row) {
        // Rows are pitch bytes apart, which can differ from the width, so each row is copied
        // separately.
        const uint8_t* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
        std::memcpy(&tex.pixels[size_t(py + row) * PageSize + size_t(px)], src, size_t(out.size.x));
    }
    ++tex.revision;
    out.page = page;
    out.uvMin = glm::vec2(float(px), float(py)) / float(PageSize);
    out.uvMax = glm::vec2(float(px + out.size.x), float(py + out.size.y)) / float(PageSize);
    // Inserting may rehash the map but does not move its elements, so glyph references handed out
    // earlier stay valid.
    return m.glyphs.emplace(key, out).first->second;
}

int Font::PageCount() const {
    return int(_impl->pages.size());
}
const UiTexture& Font::Page(int i) const {
    return *_impl->pages.at(size_t(i));
}
int Font::GlyphCount() const {
    return int(_impl->glyphs.size());
}
uint32_t Font::Generation() const {
    return _impl->generation;
}

// The lead byte gives the count of continuation bytes and the smallest value allowed for that
// length. C3 A9 starts with 3, then 3 << 6 | 0x29 gives U+00E9 and i moves by 2.
char32_t Font::DecodeUtf8(std::string_view s, size_t& i) {
    constexpr char32_t Bad = 0xFFFD;
    const auto b0 = uint8_t(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int n = 0;
    char32_t cp = 0, least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 1, cp = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2, cp = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3, cp = b0 & 0x07, least = 0x10000;
    } else {
        ++i;  // a stray continuation byte or an invalid lead
        return Bad;
    }
    for (int k = 1; k <= n; ++k) {
        if (i + size_t(k) >= s.size() || (uint8_t(s[i + size_t(k)]) & 0xC0) != 0x80) {
            // In E2 82 41 the third byte breaks the sequence at k = 2, so i moves by 2 and 41 is
            // decoded next as 'A'.
            i += size_t(k);  // drop the broken sequence, keep the byte that broke it
            return Bad;
        }
        cp = cp << 6 | (uint8_t(s[i + size_t(k)]) & 0x3F);
    }
    i += size_t(n) + 1;
    // C0 80 decodes to 0, below the two-byte minimum 0x80, so it is rejected; so are surrogates.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return Bad;  // overlong or not a character
    return cp;
}

}  // namespace vx
