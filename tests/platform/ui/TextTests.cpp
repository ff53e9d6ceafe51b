/*
 * Checks text from font loading up to taps on a canvas. The Font tests cover metrics, UTF-8
 * decoding and the glyph atlas, and the plain Text tests lay out a label with a given rectangle
 * and scale, then read back its quads, line count and bounds. The TextOnCanvas tests build a small
 * scene and let UiSystem drive the layout, so Build or Layout has to run before quads, vertices or
 * screen positions are read. Font, UiSystem and Screen state outlives a single test, hence the
 * baselines taken inside tests and the resets in the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Input.h"
#include "platform/ui/RaycastArea.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/EngineFixture.h"

namespace {

using vx::TextAnchor;

// Returns the font that labels with the default path share. The glyph sharing test depends on
// that, since it reads glyph counts here that the labels' layouts would change.
vx::Font& GameFont() {
    return vx::Font::Load(vx::Font::DefaultPath);
}

/// Bounds of the glyph quads of a layout.
vx::UiRect QuadBounds(std::span<const vx::TextQuad> quads) {
    // The box starts inside out, so the first quad sets both corners. With no quads it stays
    // inverted, and a bounds check on it would say nothing.
    vx::UiRect r{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const vx::TextQuad& q : quads) {
        r.min = glm::min(r.min, q.min);
        r.max = glm::max(r.max, q.max);
    }
    return r;
}

TEST(Font, MetricsScaleWithTheSizeAndUnknownCharactersDrawTheMissingBox) {
    vx::Font& f = GameFont();
    EXPECT_GT(f.Ascender(40), 0.f);
    EXPECT_LT(f.Descender(40), 0.f);
    // The descender is negative, so subtracting it adds the depth below the baseline to the height
    // above it.
    EXPECT_GE(f.LineHeight(40), f.Ascender(40) - f.Descender(40));
    EXPECT_FLOAT_EQ(f.Advance(U'W', 80), 2.f * f.Advance(U'W', 40));
    EXPECT_GT(f.Advance(U'W', 40), f.Advance(U'i', 40));
    EXPECT_TRUE(f.HasGlyph(U'A'));
    EXPECT_TRUE(f.HasGlyph(U'\u00e9'));
    EXPECT_FALSE(f.HasGlyph(U'\u4e2d'));
    // A character without a glyph still yields a real bitmap on a real page, so callers can draw
    // the result without checking HasGlyph first.
    const vx::FontGlyph& box = f.Glyph(U'\u4e2d', 32);
    EXPECT_GE(box.page, 0);
    EXPECT_GT(box.size.x * box.size.y, 0);
    const vx::UiTexture& page = f.Page(box.page);
    EXPECT_EQ(page.channels, 1);
    EXPECT_EQ(page.width, vx::Font::PageSize);
    // With one channel, a page holds exactly one byte per pixel.
    EXPECT_EQ(page.pixels.size(), size_t(page.width) * size_t(page.height));
}

// The first two cases go through Load with an asset path. The third hands the constructor a JSON
// file directly, so it aims at the parsing of the contents and not at the lookup by name.
TEST(Font, AMissingOrBrokenFontIsAContentError) {
    EXPECT_THROW(vx::Font::Load("Fonts/NoSuchFont"), vx::ContentError);
    EXPECT_THROW(vx::Font::Load("../outside"), vx::ContentError);
    // Not a font: any other asset file.
    EXPECT_THROW(vx::Font(vx::AssetStore::Get().FileFor("Scenes/Boot", ".json"), "json"), vx::ContentError);
}

struct Utf8Case {
    std::string bytes;
    // A malformed sequence is expected as a single U+FFFD however many bytes it spans: the two
    // bytes of the overlong form and the three of the surrogate each give one. A valid character
    // that interrupts a sequence is kept.
    std::vector<char32_t> want;
};

TEST(Font, DecodesUtf8AndTurnsMalformedBytesIntoReplacementCharacters) {
    // Some literals are split in two because a hex escape swallows every hex digit after it, so
    // "\xc3A" would be read as one escape. For a valid case, e2 82 ac carries the bits 2, 02 and
    // 2c, and (2 << 12) + (2 << 6) + 0x2c = 0x20AC.
    const std::vector<Utf8Case> cases = {
        {"A", {U'A'}},
        {"\xc3\xa9", {0xE9}},
        {"\xe2\x82\xac", {0x20AC}},
        {"\xf0\x9f\x98\x80", {0x1F600}},
        {"\x80"
         "A",
         {0xFFFD, U'A'}},    // stray continuation byte
        {"\xc3", {0xFFFD}},  // cut short at the end
        {"\xc3"
         "A",
         {0xFFFD, U'A'}},            // cut short by a new character
        {"\xc0\x80", {0xFFFD}},      // overlong
        {"\xed\xa0\x80", {0xFFFD}},  // surrogate
        {"\xff"
         "B",
         {0xFFFD, U'B'}},  // never a lead byte
        {"a\xe2\x82\xac"
         "b",
         {U'a', 0x20AC, U'b'}},
    };
    for (const Utf8Case& c : cases) {
        std::vector<char32_t> got;
        // The loop has no increment because DecodeUtf8 moves i past the bytes it used. It has to
        // use at least one byte even on bad input, or this would never end.
        for (size_t i = 0; i < c.bytes.size();) got.push_back(vx::Font::DecodeUtf8(c.bytes, i));
        EXPECT_EQ(got, c.want) << "bytes of length " << c.bytes.size();
    }
}

TEST(Font, AFullAtlasStartsAgainEmptyInsteadOfGrowingWithoutEnd) {
    // A font of its own, so that filling the atlas does not throw away glyphs or shift counts in
    // the shared font.
    vx::Font f(vx::AssetStore::Get().FileFor(vx::Font::DefaultPath, ".ttf"), "atlas test");
    // Each size adds 26 new glyphs, starting with the largest so that the pages fill quickly. The
    // generation is checked after a whole alphabet, and the lower limit of 100 ends the loop if
    // the atlas never restarts, in which case the next check fails.
    for (int size = vx::Font::MaxPixelSize; f.Generation() == 0 && size > 100; --size)
        for (char32_t c = U'A'; c <= U'Z'; ++c) f.Glyph(c, size);
    EXPECT_EQ(f.Generation(), 1u);
    // After the restart the page count stands at the limit, neither above it nor back at zero.
    EXPECT_EQ(f.PageCount(), vx::Font::MaxPages);
    // A glyph asked for after the restart must be rasterized into the emptied atlas like any
    // other.
    const vx::FontGlyph& g = f.Glyph(U'Q', 64);
    EXPECT_GE(g.page, 0);
    EXPECT_GT(g.size.x, 0);
}

struct AlignCase {
    TextAnchor anchor;
    // Both values index the three-element arrays in the test below, so they must stay within 0 to
    // 2.
    int h, v;  // 0 left/upper, 1 centre/middle, 2 right/lower
};

TEST(Text, AlignmentPutsTheLinesAtTheRectangleEdges) {
    const vx::UiRect rect{{-300.f, -150.f}, {300.f, 150.f}};
    // px is one screen pixel in layout units: at scale 0.5 it is 2 units. It serves as the
    // tolerance for snapping to whole pixels.
    const float scale = 0.5f, px = 1.f / scale, size = 40.f;
    const std::vector<AlignCase> cases = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2},
    };
    for (const AlignCase& c : cases) {
        vx::Text t;
        t.text = "Tap to start\nGo";
        t.fontSize = int(size);
        t.alignment = c.anchor;
        const auto quads = t.Layout(rect, scale);
        ASSERT_EQ(t.LineCount(), 2);
        ASSERT_FALSE(quads.empty());
        const vx::UiRect b = t.LaidOutBounds();
        const vx::UiRect q = QuadBounds(quads);
        SCOPED_TRACE(int(c.anchor));
        // The line boxes touch the edge (to the pixel snap); the ink lies inside them, near the edge.
        const float wantX[3] = {rect.min.x, rect.Center().x, rect.max.x};
        // Y grows upwards in layout space, so the upper edge is max.y.
        const float wantY[3] = {rect.max.y, rect.Center().y, rect.min.y};
        // The case picks which edge to compare. UpperRight has h = 2 and v = 0, so it compares the
        // right edge with 300 and, on the next line, the top edge with 150.
        EXPECT_NEAR((std::array{b.min.x, b.Center().x, b.max.x}[c.h]), wantX[c.h], px);
        EXPECT_NEAR((std::array{b.max.y, b.Center().y, b.min.y}[c.v]), wantY[c.v], px);
        EXPECT_GE(q.min.x, b.min.x - px);
        EXPECT_LE(q.max.x, b.max.x + px);
        EXPECT_GE(q.min.y, b.min.y - px);
        EXPECT_LE(q.max.y, b.max.y + px);
        // Ink gets more slack than the line boxes, because glyphs have side bearings and seldom
        // fill the line height. At size 40 that is 6 units across and 12 up or down.
        EXPECT_NEAR((std::array{q.min.x, q.Center().x, q.max.x}[c.h]), wantX[c.h], 0.15f * size);
        EXPECT_NEAR((std::array{q.max.y, q.Center().y, q.min.y}[c.v]), wantY[c.v], 0.3f * size);
    }
}

struct WrapCase {
    std::string text;
    bool wrap;
    float scale;
    // True where the single line is expected to run past the right edge.
    bool overflows;
};

TEST(Text, WrappingKeepsEveryGlyphInsideTheRectangle) {
    // The rectangle is 300 wide and 1000 high, so that width is what constrains these texts.
    const vx::UiRect rect{{0.f, -1000.f}, {300.f, 0.f}};
    const std::string sentence = "Tap at the right moment to jump over every gap and reach the finish first";
    const std::vector<WrapCase> cases = {
        {sentence, true, 0.5f, false},
        {sentence, true, 1.f, false},
        {sentence, true, 2.25f, false},
        {"Supercalifragilisticexpialidocious", true, 1.f, false},  // a word longer than the line
        {sentence, false, 1.f, true},
    };
    for (const WrapCase& c : cases) {
        vx::Text t;
        t.text = c.text;
        t.fontSize = 40;
        t.wrap = c.wrap;
        const auto quads = t.Layout(rect, c.scale);
        const vx::UiRect q = QuadBounds(quads);
        SCOPED_TRACE(c.text + (c.wrap ? " wrapped at " : " at ") + std::to_string(c.scale));
        // One screen pixel of tolerance, in layout units: 2 at scale 0.5, about 0.44 at 2.25.
        EXPECT_GE(q.min.x, rect.min.x - 1.f / c.scale);
        if (c.overflows) {
            EXPECT_EQ(t.LineCount(), 1);
            EXPECT_GT(q.max.x, rect.max.x);
        } else {
            // This also holds for the single long word, which has no space to wrap at and
            // therefore must be broken inside the word.
            EXPECT_GT(t.LineCount(), 2);
            EXPECT_LE(q.max.x, rect.max.x + 1.f / c.scale);
        }
    }
}

TEST(Text, BestFitShrinksALongTextUntilItFits) {
    const vx::UiRect rect{{-200.f, -30.f}, {200.f, 30.f}};
    // Lays out one text and returns the size used and its bounds by value, as the Text is gone
    // when the lambda returns. Wrapping is off, so a long text can only fit by shrinking. With
    // bestFit the result comes from the 10 to 80 range, otherwise from the size argument.
    auto layout = [&](const std::string& text, bool bestFit, int size) {
        vx::Text t;
        t.text = text;
        t.wrap = false;
        t.bestFit = bestFit;
        t.minSize = 10;
        t.maxSize = 80;
        t.fontSize = size;
        t.Layout(rect, 1.f);
        return std::pair(t.LaidOutSize(), t.LaidOutBounds());
    };
    const std::string longText = "Congratulations, new record!";
    const auto [fit, bounds] = layout(longText, true, 24);
    // Strict limits on both sides: a result of exactly 80 or 10 could mean the search stopped at
    // the end of its range and not at the rectangle.
    EXPECT_LT(fit, 80.f);
    EXPECT_GT(fit, 10.f);
    EXPECT_LE(bounds.Size().x, rect.Size().x + 1e-3f);
    EXPECT_LE(bounds.Size().y, rect.Size().y + 1e-3f);
    // One size larger would not fit.
    const auto [bigger, biggerBounds] = layout(longText, false, int(fit) + 1);
    // Either dimension may be the one that overflows. Together with the checks above, this shows
    // that the fitted size is the largest whole size that works.
    EXPECT_TRUE(biggerBounds.Size().x > rect.Size().x || biggerBounds.Size().y > rect.Size().y) << bigger;
    // A short text gets the largest size that fits the height.
    const auto [shortFit, shortBounds] = layout("OK", true, 24);
    EXPECT_GT(shortFit, fit);
    EXPECT_LE(shortBounds.Size().y, rect.Size().y + 1e-3f);
}

TEST(Text, LabelsWithTheSameTextShareTheAtlasGlyphs) {
    const vx::UiRect rect{{-200.f, -50.f}, {200.f, 50.f}};
    vx::Text a;
    a.text = "LEVEL 17";
    a.fontSize = 37;  // a size no other test uses
    // Laying out the first label puts its glyphs into the atlas, so the baselines below must be
    // read after this line.
    a.Layout(rect, 1.f);
    vx::Font& f = GameFont();
    const int glyphs = f.GlyphCount();
    const uint32_t revision = f.Page(a.Quads()[0].page).revision;
    vx::Text b;
    b.text = a.text;
    b.fontSize = a.fontSize;
    // Another alignment moves the quads but needs the same bitmaps, so the second label has to
    // reuse them.
    b.alignment = TextAnchor::LowerRight;
    b.Layout(rect, 1.f);
    EXPECT_EQ(b.Quads().size(), a.Quads().size());
    EXPECT_EQ(f.GlyphCount(), glyphs);
    // An unchanged revision shows that the page was not written to, which the glyph count alone
    // would not prove.
    EXPECT_EQ(f.Page(a.Quads()[0].page).revision, revision);
    // A layout with nothing changed is no layout at all.
    const uint32_t layouts = b.LayoutCount();
    b.Layout(rect, 1.f);
    EXPECT_EQ(b.LayoutCount(), layouts);
}

TEST(Text, UnknownCharactersAndBrokenBytesDrawTheMissingBox) {
    vx::Text t;
    t.text = "A\xe4\xb8\xad\xc3";  // "A", a character the font lacks, a cut-short sequence
    t.Layout({{0.f, -100.f}, {400.f, 0.f}}, 1.f);
    // One quad each for "A", for the bytes e4 b8 ad, which decode to U+4E2D, and for the lone lead
    // byte c3, which decodes to U+FFFD.
    EXPECT_EQ(t.Quads().size(), 3u);
}

/// A canvas at the reference resolution 1080 x 1920 on a 540 x 960 screen (half a pixel per unit) with a
/// label in front of a button.
class TextOnCanvas : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // UiSystem is shared between tests, so leftovers are dropped before the new canvas is
        // created.
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        vx::SceneObject* root = Make("UI");
        root->AddComponent<vx::RectTransform>();
        root->AddComponent<vx::Canvas>();
        button = Widget("Play", root);
        button->AddComponent<vx::RaycastArea>();
        button->AddComponent<vx::Button>()->onClick.Add([this] { ++clicks; });
        // The label is a child of the button with the same size, which puts it in front and over
        // the spot that is tapped.
        label = Widget("Label", button)->AddComponent<vx::Text>();
        label->text = "PLAY";
        // 60 canvas units are 30 pixels on this screen.
        label->fontSize = 60;
        label->alignment = TextAnchor::MiddleCenter;
    }
    void TearDown() override {
        // The UI system is reset before the base class tears down, and the screen size is put back
        // because some tests change it.
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        EngineTest::TearDown();
    }
    // Creates an object under parent with a rectangle of 400 x 160 canvas units, which is 200 x 80
    // pixels on the default screen.
    vx::SceneObject* Widget(const char* name, vx::SceneObject* parent) {
        vx::SceneObject* o = Make(name, parent->GetTransform());
        auto* rt = o->AddComponent<vx::RectTransform>();
        rt->sizeDelta = {400.f, 160.f};
        return o;
    }
    vx::SceneObject* button = nullptr;
    vx::Text* label = nullptr;
    int clicks = 0;
};

TEST_F(TextOnCanvas, GlyphsAreRasterizedAtTheirSizeOnScreen) {
    struct Case {
        int width, height, pixels;
    };
    // The expected pixel size is 60 * height / 1920, so a height of 1280 gives 40. The three
    // screens share the 9:16 shape of the reference resolution, so width and height yield the same
    // scale.
    for (const Case c : {Case{540, 960, 30}, Case{1080, 1920, 60}, Case{720, 1280, 40}}) {
        vx::Screen::SetSize(c.width, c.height);
        vx::UiSystem::Get().Build();
        vx::Font& f = *label->LoadedFont();
        const int glyphs = f.GlyphCount();
        // Asks for the letters at the expected size. If Build already rasterized them at that
        // size, nothing is added and the count stays the same; any other size would raise it.
        for (char32_t ch : {U'P', U'L', U'A', U'Y'}) f.Glyph(ch, c.pixels);
        EXPECT_EQ(f.GlyphCount(), glyphs) << c.width;
        // On screen a glyph's quad is as many pixels as its bitmap.
        const vx::UiVertex* v = vx::UiSystem::Get().DrawList().Vertices().data();
        const vx::FontGlyph& p = f.Glyph(U'P', c.pixels);
        EXPECT_NEAR(v[2].pos.x - v[1].pos.x, float(p.size.x), 1e-3f);
        EXPECT_NEAR(v[0].pos.y - v[1].pos.y, float(p.size.y), 1e-3f);
        EXPECT_NEAR(v[1].pos.x, std::round(v[1].pos.x), 1e-3f);  // on whole pixels
        EXPECT_NEAR(v[1].pos.y, std::round(v[1].pos.y), 1e-3f);
    }
}

TEST_F(TextOnCanvas, ASteadyLabelLaysOutOnceAndAChangeLaysItOutAgain) {
    // The first Build does the initial layout, so the baselines are read after it.
    vx::UiSystem::Get().Build();
    const uint32_t layouts = label->LayoutCount();
    const int glyphs = label->LoadedFont()->GlyphCount();
    const size_t vertices = vx::UiSystem::Get().DrawList().Vertices().size();
    for (int i = 0; i < 3; ++i) vx::UiSystem::Get().Build();
    EXPECT_EQ(label->LayoutCount(), layouts);
    EXPECT_EQ(label->LoadedFont()->GlyphCount(), glyphs);
    EXPECT_EQ(vx::UiSystem::Get().DrawList().Vertices().size(), vertices);
    // Colour and alpha change no layout.
    label->color = {1.f, 0.f, 0.f, 0.5f};
    vx::UiSystem::Get().Build();
    EXPECT_EQ(label->LayoutCount(), layouts);
    EXPECT_EQ(vx::UiSystem::Get().DrawList().Vertices()[0].rgba, vx::PackRgba({1.f, 0.f, 0.f, 0.5f}));
    label->text = "PLAY AGAIN";
    vx::UiSystem::Get().Build();
    // Each of the three changes costs exactly one more layout: first the text, then the width of
    // the rectangle, then the screen size, which doubles the scale from 0.5 to 1.
    EXPECT_EQ(label->LayoutCount(), layouts + 1);
    label->GetComponent<vx::RectTransform>()->sizeDelta.x = 900.f;
    vx::UiSystem::Get().Build();
    EXPECT_EQ(label->LayoutCount(), layouts + 2);
    vx::Screen::SetSize(1080, 1920);
    vx::UiSystem::Get().Build();
    EXPECT_EQ(label->LayoutCount(), layouts + 3);
}

TEST_F(TextOnCanvas, ShadowAndOutlineDrawCopiesUnderTheText) {
    struct Case {
        vx::TextEffect effect;
        // How many times the glyphs are drawn beneath the text itself.
        size_t copies;
    };
    label->color = {1.f, 1.f, 1.f, 1.f};
    label->effectColor = {0.f, 0.f, 0.f, 0.5f};
    // Canvas y points up and screen y down, so -4 here becomes +2 pixels at half a pixel per unit.
    label->effectDistance = {4.f, -4.f};
    for (const Case c :
         {Case{vx::TextEffect::None, 0}, Case{vx::TextEffect::Shadow, 1}, Case{vx::TextEffect::Outline, 8}}) {
        label->effect = c.effect;
        const vx::UiDrawList& list = vx::UiSystem::Get().Build();
        const size_t glyphs = label->Quads().size();
        ASSERT_EQ(glyphs, 4u);
        // Four vertices per glyph and layer: "PLAY" gives 16 with no effect, 32 with a shadow and
        // 16 * 9 = 144 with an outline.
        ASSERT_EQ(list.Vertices().size(), 4 * glyphs * (c.copies + 1));
        ASSERT_EQ(list.Batches().size(), 1u);  // one atlas page, one batch
        const uint32_t shade = vx::PackRgba({0.f, 0.f, 0.f, 0.5f}),
                       white = vx::PackRgba({1.f, 1.f, 1.f, 1.f});
        // Later vertices are drawn on top, so the copies must come first in the list. With a
        // shadow, vertices 0 to 15 are shade and 16 to 31 are white.
        for (size_t i = 0; i < list.Vertices().size(); ++i)
            EXPECT_EQ(list.Vertices()[i].rgba, i < 4 * glyphs * c.copies ? shade : white) << i;
        if (c.effect == vx::TextEffect::Shadow) {
            // Four canvas units right and down are two pixels on this screen.
            const glm::vec2 d = list.Vertices()[0].pos - list.Vertices()[4 * glyphs].pos;
            EXPECT_NEAR(d.x, 2.f, 1e-3f);
            EXPECT_NEAR(d.y, 2.f, 1e-3f);
        }
    }
}

TEST_F(TextOnCanvas, ALabelTakesNoTapsFromTheButtonBehindIt) {
    EXPECT_FALSE(label->raycastTarget);
    // Screen positions come from the layout pass, so it must run before ScreenCenter and HitTest.
    // Nothing is drawn here, so a full Build is not needed.
    vx::UiSystem::Get().Layout(vx::Screen::Width(), vx::Screen::Height());
    const glm::vec2 centre = label->GetComponent<vx::RectTransform>()->ScreenCenter();
    // The label covers this point but is no raycast target, so the hit passes through to the
    // button's area.
    EXPECT_EQ(vx::UiSystem::Get().HitTest(centre), button->GetComponent<vx::RaycastArea>());
    // Sends a whole tap as its three events. The button must count it once, not once per event.
    for (vx::PointerType t : {vx::PointerType::Press, vx::PointerType::Release, vx::PointerType::Click})
        vx::UiSystem::Get().Route(vx::PointerEvent{t, centre.x, centre.y, {}});
    EXPECT_EQ(clicks, 1);
}

TEST_F(TextOnCanvas, AMissingFontIsLoggedOnceWithTheLabelsPath) {
    label->font = "Fonts/NoSuchFont";
    // The capture has to exist before the first Build, as that is where the font is looked up and
    // the error logged.
    vx::LogCapture log;
    // Three builds and one error: a failed lookup must not be reported again each frame while the
    // path stays the same.
    for (int i = 0; i < 3; ++i) vx::UiSystem::Get().Build();
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "Fonts/NoSuchFont"), 1);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "UI/Play/Label"), 1);
    EXPECT_TRUE(label->Quads().empty());
    // A valid path must bring the label back, so the earlier failure may not stick to the label.
    // "PLAY" then gives four quads again.
    label->font = std::string(vx::Font::DefaultPath);
    vx::UiSystem::Get().Build();
    EXPECT_EQ(label->Quads().size(), 4u);
}

TEST(Text, TemplatesSetEveryFieldAndNameTheEnums) {
    // The extra pair of braces around the component matters: it makes "components" an array
    // holding one object and not an object itself.
    const nlohmann::json j = {{"name", "Title"},
                              {"components",
                               {{{"type", "Text"},
                                 {"text", "RANK"},
                                 {"font", "Fonts/Comfortaa-Bold"},
                                 {"fontSize", 72},
                                 {"alignment", "LowerRight"},
                                 {"bestFit", true},
                                 {"minSize", 20},
                                 {"maxSize", 90},
                                 {"wrap", false},
                                 {"lineSpacing", 1.2},
                                 {"effect", "Outline"},
                                 {"effectColor", {0, 0, 0, 1}},
                                 {"effectDistance", {3, -3}},
                                 {"color", {1, 0.8, 0, 1}},
                                 {"raycastTarget", true}}}}};
    // The component belongs to the tree, so tree has to stay in scope for as long as t is read.
    auto tree = vx::AssetStore::Get().BuildTree(vx::AssetJson::View(j), "test");
    const vx::Text* t = tree->GetComponent<vx::Text>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->alignment, TextAnchor::LowerRight);
    EXPECT_EQ(t->effect, vx::TextEffect::Outline);
    EXPECT_TRUE(t->bestFit);
    EXPECT_EQ(t->minSize, 20);
    EXPECT_EQ(t->maxSize, 90);
    EXPECT_FALSE(t->wrap);
    EXPECT_FLOAT_EQ(t->lineSpacing, 1.2f);
    EXPECT_FLOAT_EQ(t->effectDistance.x, 3.f);
    EXPECT_FLOAT_EQ(t->color.g, 0.8f);
    EXPECT_TRUE(t->raycastTarget);

    struct Bad {
        nlohmann::json value;
    };
    // An unknown name, the first number past the nine anchors (0 to 8), a negative number, and a
    // boolean, which must not pass as 1.
    for (const Bad& b : {Bad{"Sideways"}, Bad{9}, Bad{-1}, Bad{true}}) {
        const nlohmann::json bad = {{"name", "T"},
                                    {"components", {{{"type", "Text"}, {"alignment", b.value}}}}};
        EXPECT_THROW(vx::AssetStore::Get().BuildTree(vx::AssetJson::View(bad), "test"), vx::ContentError)
            << b.value.dump();
    }
    // Numbers count the anchors row by row from UpperLeft = 0, so the middle row starts at 3 and
    // MiddleCenter is 4.
    const nlohmann::json byNumber = {{"name", "T"}, {"components", {{{"type", "Text"}, {"alignment", 4}}}}};
    EXPECT_EQ(vx::AssetStore::Get()
                  .BuildTree(vx::AssetJson::View(byNumber), "test")
                  ->GetComponent<vx::Text>()
                  ->alignment,
              TextAnchor::MiddleCenter);
}

}  // namespace
