/*
 * Turns a race report into a three-panel PNG: race length, deaths and the player's finish rank,
 * one column per level. Write loads the font, takes the per-level rows and the summary from the
 * report, and draws into one in-memory canvas that is encoded at the end. Layout comes from
 * PanelArea and ColumnX, so the panels line up column by column. For the first two panels, Frame
 * must run before the bars, because it draws the grid beneath them and returns the rounded axis
 * maximum they are scaled by. Later strokes cover earlier ones, so the drawing order matters
 * throughout.
 */
#include "app/ReportChart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/RaceReport.h"
#include "platform/app/Screenshot.h"
#include "platform/core/ContentError.h"
#include "platform/ui/Font.h"

namespace {

using Rgb = ReportChart::Rgb;

constexpr Rgb s_ink{34, 34, 40};
constexpr Rgb s_grid{226, 228, 234};
constexpr Rgb s_axis{120, 124, 134};
constexpr Rgb s_finished = ReportChart::Finished;
constexpr Rgb s_tutorial = ReportChart::Tutorial;
constexpr Rgb s_unfinished = ReportChart::Unfinished;
constexpr Rgb s_playerDeaths = ReportChart::PlayerDeaths;
constexpr Rgb s_rivalDeaths = ReportChart::RivalDeaths;

// An RGB picture with the few strokes a chart needs; everything outside the picture is dropped.
class Canvas {
public:
    // Four bytes a pixel, all starting at 255: an opaque white page. Blend never touches the
    // fourth byte, so the picture stays opaque.
    Canvas(int w, int h, vx::Font& font) : _w(w), _h(h), _font(font), _rgba(size_t(w) * h * 4, 255) {}

    const std::vector<uint8_t>& Pixels() const { return _rgba; }

    // Every stroke ends up here, so this bounds check is what lets the other methods draw past the
    // edges. Coverage `a` mixes the colour into what is already there: 34 over 255 at 0.5 gives
    // 144.5, stored as 145.
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= _w || y >= _h || a <= 0.f) return;
        uint8_t* p = &_rgba[(size_t(y) * _w + x) * 4];
        a = std::min(a, 1.f);
        p[0] = uint8_t(std::lround(p[0] + (c.r - p[0]) * a));
        p[1] = uint8_t(std::lround(p[1] + (c.g - p[1]) * a));
        p[2] = uint8_t(std::lround(p[2] + (c.b - p[2]) * a));
    }

    // The right and bottom edges are exclusive, so a bar whose value is zero has equal y edges and
    // draws nothing. Corners may come in either order.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Blend(x, y, c, 1.f);
    }

    // A `dash` of 0 means solid and is tested first, which also avoids dividing by zero. With 6,
    // pixels 0 to 5 are drawn, 6 to 11 skipped, and so on.
    void HLine(int x0, int x1, int y, Rgb c, int dash = 0) {
        for (int x = x0; x < x1; ++x)
            if (!dash || (x - x0) / dash % 2 == 0) Blend(x, y, c, 1.f);
    }

    void VLine(int x, int y0, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y) Blend(x, y, c, 1.f);
    }

    // A line `width` pixels thick, sampled densely enough to leave no gaps.
    void Line(float x0, float y0, float x1, float y1, Rgb c, float width) {
        const float len = std::hypot(x1 - x0, y1 - y0);
        // About two samples a pixel of length; at least one step, so that a line of zero length
        // does not divide by zero below.
        const int steps = std::max(1, int(len * 2));
        for (int i = 0; i <= steps; ++i) {
            const float f = float(i) / steps;
            Disc(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, width / 2, c);
        }
    }

    void Disc(float cx, float cy, float r, Rgb c) {
        // The box reaches one pixel beyond the radius to take in the soft edge.
        for (int y = int(std::floor(cy - r - 1)); y <= int(std::ceil(cy + r + 1)); ++y)
            for (int x = int(std::floor(cx - r - 1)); x <= int(std::ceil(cx + r + 1)); ++x) {
                // Distance is measured from the pixel's centre, hence the half. Coverage is full
                // up to r - 0.5 and falls to nothing at r + 0.5, which smooths the rim.
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                Blend(x, y, c, std::clamp(r + 0.5f - d, 0.f, 1.f));
            }
    }

    float TextWidth(std::string_view s, int px) {
        float w = 0;
        // DecodeUtf8 moves `i` past the character it reads, so the loop has no increment of its
        // own. The advances are the same ones Text uses, so aligned text lands where it was
        // measured.
        for (size_t i = 0; i < s.size();) w += _font.Advance(vx::Font::DecodeUtf8(s, i), float(px));
        return w;
    }

    enum class Align { Left, Centre, Right };

    // Text of `px` pixels per em with its baseline at `y`.
    void Text(std::string_view s, float x, float y, int px, Rgb c, Align align = Align::Left) {
        if (align != Align::Left) x -= TextWidth(s, px) * (align == Align::Centre ? 0.5f : 1.f);
        for (size_t i = 0; i < s.size();) {
            const char32_t ch = vx::Font::DecodeUtf8(s, i);
            const vx::FontGlyph& g = _font.Glyph(ch, px);
            // A glyph without a page has nothing to draw, but the pen still advances below.
            if (g.page >= 0) {
                const vx::UiTexture& page = _font.Page(g.page);
                // The glyph's corner is stored as a fraction of the page, so it is scaled back to
                // whole texels here.
                const int u0 = int(std::lround(g.uvMin.x * page.width));
                const int v0 = int(std::lround(g.uvMin.y * page.height));
                // Only the drawn position is rounded; `x` keeps its fraction, so rounding errors
                // do not add up along the text.
                const int left = int(std::lround(x)) + g.offset.x;
                const int top = int(std::lround(y)) - g.offset.y;
                for (int gy = 0; gy < g.size.y; ++gy)
                    for (int gx = 0; gx < g.size.x; ++gx) {
                        // The page holds one coverage byte a texel, which becomes the blend
                        // strength.
                        const uint8_t cover = page.pixels[size_t(v0 + gy) * page.width + (u0 + gx)];
                        Blend(left + gx, top + gy, c, cover / 255.f);
                    }
            }
            x += _font.Advance(ch, float(px));
        }
    }

private:
    int _w, _h;
    vx::Font& _font;
    std::vector<uint8_t> _rgba;
};

// A round step for about `ticks` grid lines up to `top`: 1, 2 or 5 times a power of ten.
double NiceStep(double top, int ticks) {
    // Treating `top` as at least 1 keeps the logarithm defined when there is no data. For 37 and 5
    // ticks, raw is 7.4 and p is 1, so 1, 2 and 5 are too small and the step is 10.
    const double raw = std::max(top, 1.0) / ticks;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return std::max(1.0, m * p);
    return 10 * p;
}

std::string Number(double v) {
    char buf[32];
    // Whole values lose their decimal; others show one.
    std::snprintf(buf, sizeof buf, v == std::floor(v) ? "%.0f" : "%.1f", v);
    return buf;
}

struct Panel {
    int left, top, right, bottom;
    // `n` must not be zero; Write passes at least 1.
    float SlotWidth(size_t n) const { return float(right - left) / float(n); }
};

// Title, horizontal grid and y labels of a panel whose values run from 0 (bottom) to `top`.
double Frame(Canvas& c, const Panel& p, const std::string& title, double top) {
    const double step = NiceStep(top, 5);
    // The axis ends on a grid line at or above `top`: 37 with step 10 gives 40. It is at least one
    // step, so dividing by it is fine even when `top` is 0.
    const double max = std::max(step, std::ceil(top / step) * step);
    c.Text(title, float(p.left), float(p.top - 10), 17, s_ink);
    // The small tolerance keeps the topmost line if repeated addition drifts slightly above `max`.
    for (double v = 0; v <= max + 1e-9; v += step) {
        const int y = p.bottom - int(std::lround((p.bottom - p.top) * v / max));
        c.HLine(p.left, p.right, y, v == 0 ? s_axis : s_grid);
        c.Text(Number(v), float(p.left - 8), float(y + 5), 13, s_ink, Canvas::Align::Right);
    }
    c.VLine(p.left, p.top, p.bottom + 1, s_axis);
    return max;
}

// One legend entry at `x`; returns where the next one starts.
float Key(Canvas& c, float x, float y, Rgb colour, std::string_view label) {
    c.Fill(int(x), int(y - 11), int(x + 14), int(y + 1), colour);
    c.Text(label, x + 20, y, 14, s_ink);
    return x + 20 + c.TextWidth(label, 14) + 28;
}

}  // namespace

ReportChart::Area ReportChart::PanelArea(int panel) {
    constexpr int left = 90, right = Width - 30, gap = 62;
    constexpr int top = 120, bottom = Height - 70;
    // Three panels and two gaps share the height: (890 - 120 - 124) / 3 = 215 pixels each, so the
    // panels start at 120, 397 and 674. Each gap holds the title of the panel below it.
    const int h = (bottom - top - 2 * gap) / 3;
    const int y = top + panel * (h + gap);
    return {left, y, right, y + h};
}

float ReportChart::ColumnX(size_t i, size_t n) {
    // Any panel would do, since left and right are the same for all. With 4 columns over 1160
    // pixels, the first centre is 90 + 145 = 235.
    const Area a = PanelArea(0);
    return a.left + (a.right - a.left) * (float(i) + 0.5f) / float(std::max<size_t>(n, 1));
}

bool ReportChart::Write(const RaceReport& report, const std::filesystem::path& file, std::string& error) {
    vx::Font* font = nullptr;
    try {
        font = &vx::Font::Load(vx::Font::DefaultPath);
    } catch (const vx::ContentError& e) {
        error = std::string("cannot draw the report chart: ") + e.what();
        return false;
    }
    Canvas c(Width, Height, *font);
    const std::vector<LevelRow> levels = report.Levels();
    const RaceSummary sum = report.Summary();
    // At least one column, so an empty report still gives a valid slot width.
    const size_t n = std::max<size_t>(levels.size(), 1);

    std::string title = "Balance: " + std::to_string(report.Rows().size()) + " races on " +
                        std::to_string(levels.size()) + " levels";
    if (report.Seed()) title += ", seed " + std::to_string(*report.Seed());
    title += ", " + std::to_string(sum.finished) + " finished";
    if (sum.unfinished) title += ", " + std::to_string(sum.unfinished) + " unfinished";
    c.Text(title, 90, 34, 22, s_ink);
    float key = 90;
    key = Key(c, key, 62, s_finished, "finished");
    key = Key(c, key, 62, s_tutorial, "tutorial");
    key = Key(c, key, 62, s_unfinished, "unfinished (cut off)");
    key = Key(c, key, 62, s_playerDeaths, "player deaths");
    key = Key(c, key, 62, s_rivalDeaths, "rival deaths (all rivals)");
    c.HLine(int(key), int(key) + 20, 57, s_ink, 6);
    c.Text("mean length of all races", key + 26, 62, 14, s_ink);

    auto panel = [](int i) {
        const Area a = PanelArea(i);
        return Panel{a.left, a.top, a.right, a.bottom};
    };
    const Panel lengthPanel = panel(0), deathPanel = panel(1), rankPanel = panel(2);
    const float slot = lengthPanel.SlotWidth(n);
    // Bars take 70% of a slot, but at least a pixel when there are very many levels.
    const float bar = std::max(1.f, slot * 0.7f);
    auto yOf = [](const Panel& p, double v, double max) {
        return p.bottom - int(std::lround((p.bottom - p.top) * v / max));
    };

    // Race length: a bar a level (the mean of its finished races, or the cut-off of an unfinished one);
    // the mean of every finished race as a dashed line.
    auto length = [](const LevelRow& l) { return l.finished ? l.meanLength : l.cutOff; };
    double longest = 0;
    for (const LevelRow& l : levels) longest = std::max(longest, length(l));
    std::string lengthTitle = "Race length (game seconds)";
    if (sum.finished)
        lengthTitle += ": mean " + Number(std::round(sum.meanLength * 10) / 10) + ", median " +
                       Number(std::round(sum.medianLength * 10) / 10);
    const double lengthMax = Frame(c, lengthPanel, lengthTitle, longest);
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelRow& l = levels[i];
        const float x = ColumnX(i, n);
        // Unfinished wins over tutorial, so a tutorial level that was never finished is grey.
        const Rgb colour = !l.finished ? s_unfinished : l.tutorial ? s_tutorial : s_finished;
        c.Fill(int(x - bar / 2), yOf(lengthPanel, length(l), lengthMax), int(x + bar / 2), lengthPanel.bottom,
               colour);
    }
    // The overall mean cannot exceed the largest level mean, so this line stays within the axis.
    // Its dash matches the sample in the key.
    if (sum.finished)
        c.HLine(lengthPanel.left, lengthPanel.right, yOf(lengthPanel, sum.meanLength, lengthMax), s_ink, 6);

    // Deaths: the player's and the rivals' side by side.
    int most = 1;
    // Both series share one scale, so their bar heights can be compared directly.
    for (const LevelRow& l : levels) most = std::max({most, l.playerDeaths, l.rivalDeaths});
    const double deathMax = Frame(c, deathPanel, "Deaths per level (finished races)", most);
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelRow& l = levels[i];
        const float x = ColumnX(i, n);
        c.Fill(int(x - bar / 2), yOf(deathPanel, l.playerDeaths, deathMax), int(x), deathPanel.bottom,
               s_playerDeaths);
        c.Fill(int(x), yOf(deathPanel, l.rivalDeaths, deathMax), int(x + bar / 2), deathPanel.bottom,
               s_rivalDeaths);
    }

    // Finish rank: first at the top; a level without a finished race has none and leaves a gap in the line.
    int racers = 1;
    // The worst rank counts too, so no finish falls below the last grid line.
    for (const LevelRow& l : levels) racers = std::max({racers, l.racers, l.worstRank});
    c.Text("Player's finish rank (1 = first; the mean where a level was raced more than once)",
           float(rankPanel.left), float(rankPanel.top - 10), 17, s_ink);
    // Rank grows downward, unlike the other panels, so Frame is not used here. With 4 racers the
    // span is 688 to 889, and a mean rank of 2.5 lands halfway at 788.5. A single racer sits
    // mid-panel, which avoids dividing by zero.
    auto rankY = [&](double rank) {
        // Inset from the top, so that the first place clears the panel's title.
        const float top = float(rankPanel.top + 14);
        return racers == 1 ? (top + float(rankPanel.bottom)) / 2
                           : top + (float(rankPanel.bottom) - top) * float(rank - 1) / float(racers - 1);
    };
    for (int rank = 1; rank <= racers; ++rank) {
        const int y = int(std::lround(rankY(rank)));
        c.HLine(rankPanel.left, rankPanel.right, y, s_grid);
        c.Text(std::to_string(rank), float(rankPanel.left - 8), float(y + 5), 13, s_ink,
               Canvas::Align::Right);
    }
    c.VLine(rankPanel.left, rankPanel.top - 6, rankPanel.bottom + 7, s_axis);
    const float dot = std::clamp(slot * 0.22f, 2.f, 6.f);
    // Written as `i + 1 < size` because size - 1 would wrap around for an empty list. The lines
    // come before the dots, so the dots cover their ends.
    for (size_t i = 0; i + 1 < levels.size(); ++i)
        if (levels[i].finished && levels[i + 1].finished)
            c.Line(ColumnX(i, n), rankY(levels[i].meanRank), ColumnX(i + 1, n), rankY(levels[i + 1].meanRank),
                   s_axis, 1.5f);
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].finished)
            c.Disc(ColumnX(i, n), rankY(levels[i].meanRank), dot,
                   levels[i].tutorial ? s_tutorial : s_finished);

    // Level labels under the last panel, thinned out so that neighbours never touch.
    int widest = 1;
    for (const LevelRow& l : levels)
        widest = std::max(widest, int(c.TextWidth(std::to_string(l.level), 13)) + 6);
    // If the widest label with its 6 pixel margin is 26 and a slot is 11.6, the ratio 2.24 rounds
    // up and every third level is labelled.
    const size_t every = std::max<size_t>(1, size_t(std::ceil(widest / slot)));
    const float labelY = float(rankPanel.bottom + 28);
    for (size_t i = 0; i < levels.size(); i += every)
        c.Text(std::to_string(levels[i].level), ColumnX(i, n), labelY, 13, s_ink, Canvas::Align::Centre);
    c.Text("level", float((rankPanel.left + rankPanel.right) / 2), labelY + 26, 14, s_ink,
           Canvas::Align::Centre);

    // A failed write is reported through the same `error` and return value as a missing font.
    return vx::Screenshot::WritePng(file, Width, Height, c.Pixels(), error);
}
