#include <gtest/gtest.h>
#include <stb_image.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/RaceReport.h"
#include "app/ReportChart.h"
#include "tests/FileBytes.h"
#include "tests/TempDir.h"

namespace {

struct Race {
    int level;
    double length;
    int rank;  ///< 0: the run ends in the race
    int playerDeaths, rivalDeaths;
};

// Feeds the events of `races` in order, each starting 100 s after the last.
RaceReport Report(std::initializer_list<Race> races) {
    RaceReport report;
    report.Feed("boot", 0, {{"seed", 5}});
    double t = 0;
    for (const Race& r : races) {
        t += 100;
        report.Feed("stage", t - 1,
                    {{"level", r.level}, {"key", std::to_string(1000 + r.level)}, {"racers", 4}});
        report.Feed("state", t, {{"racer", 0}, {"from", "Ready"}, {"to", "Run"}});
        for (int i = 0; i < r.playerDeaths; ++i)
            report.Feed("state", t + 1, {{"racer", 0}, {"from", "Run"}, {"to", "Revive"}});
        for (int i = 0; i < r.rivalDeaths; ++i)
            report.Feed("state", t + 1, {{"racer", 1 + i % 3}, {"from", "Run"}, {"to", "Revive"}});
        if (r.rank)
            report.Feed("finish", t + r.length, {{"racer", 0}, {"rank", r.rank}});
        else
            report.End(t + r.length);
    }
    return report;
}

struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> px{nullptr, stbi_image_free};
    bool Is(int x, int y, ReportChart::Rgb c) const {
        const stbi_uc* p = px.get() + (size_t(y) * w + x) * 4;
        return p[0] == c.r && p[1] == c.g && p[2] == c.b;
    }
    // Pixels of colour `c` in column x between the panel's top and bottom: the bar's height.
    int Height(int x, const ReportChart::Area& a, ReportChart::Rgb c) const {
        int n = 0;
        for (int y = a.top; y <= a.bottom; ++y) n += Is(x, y, c);
        return n;
    }
};

Picture Draw(const RaceReport& report, const vxtest::TempDir& dir) {
    std::string error;
    const auto file = dir / "chart.png";
    EXPECT_TRUE(ReportChart::Write(report, file, error)) << error;
    EXPECT_EQ(vxtest::ReadBytes(file).substr(0, 8), "\x89PNG\r\n\x1a\n");
    Picture p;
    int n = 0;
    p.px.reset(stbi_load(file.string().c_str(), &p.w, &p.h, &n, 4));
    EXPECT_TRUE(p.px) << "not a PNG stb can read";
    return p;
}

TEST(ReportChartTest, BarsAreAsTallAsTheLevelsFigures) {
    const vxtest::TempDir dir("vx_report_chart");
    // Level 2 is raced twice: its bar is the mean (40 s) and its deaths the totals (4 and 2).
    const RaceReport report =
        Report({{1, 20, 1, 1, 3}, {2, 30, 2, 1, 0}, {2, 50, 1, 3, 2}, {3, 10, 0, 5, 5}});
    const Picture p = Draw(report, dir);
    ASSERT_TRUE(p.px);
    ASSERT_EQ(p.w, ReportChart::Width);
    ASSERT_EQ(p.h, ReportChart::Height);

    const ReportChart::Area length = ReportChart::PanelArea(0), deaths = ReportChart::PanelArea(1);
    auto column = [](size_t i) { return int(ReportChart::ColumnX(i, 3)); };
    const int l1 = p.Height(column(0), length, ReportChart::Finished);
    const int l2 = p.Height(column(1), length, ReportChart::Finished);
    const int cut = p.Height(column(2), length, ReportChart::Unfinished);
    ASSERT_GT(l2, 50);
    EXPECT_NEAR(l1, l2 * 20.0 / 40.0, 2);
    EXPECT_NEAR(cut, l2 * 10.0 / 40.0, 2);
    EXPECT_EQ(p.Height(column(2), length, ReportChart::Finished), 0);

    // Player's deaths left of the column's centre, the rivals' right of it; the cut-off race adds none.
    const int pd1 = p.Height(column(0) - 4, deaths, ReportChart::PlayerDeaths);
    const int pd2 = p.Height(column(1) - 4, deaths, ReportChart::PlayerDeaths);
    const int rd1 = p.Height(column(0) + 4, deaths, ReportChart::RivalDeaths);
    const int rd2 = p.Height(column(1) + 4, deaths, ReportChart::RivalDeaths);
    ASSERT_GT(pd2, 50);
    EXPECT_NEAR(pd1, pd2 / 4.0, 2);
    EXPECT_NEAR(rd1, pd2 * 3 / 4.0, 2);
    EXPECT_NEAR(rd2, pd2 * 2 / 4.0, 2);
    EXPECT_EQ(p.Height(column(2) - 4, deaths, ReportChart::PlayerDeaths), 0);

    // The rank panel has a dot for each finished level and none for the cut-off one.
    const ReportChart::Area rank = ReportChart::PanelArea(2);
    EXPECT_GT(p.Height(column(0), rank, ReportChart::Finished), 0);
    EXPECT_GT(p.Height(column(1), rank, ReportChart::Finished), 0);
    EXPECT_EQ(p.Height(column(2), rank, ReportChart::Finished), 0);
}

TEST(ReportChartTest, ARunWithoutRacesStillDrawsAndABadFileIsAnError) {
    const vxtest::TempDir dir("vx_report_chart");
    const Picture p = Draw(RaceReport(), dir);
    EXPECT_TRUE(p.px);
    std::ofstream(dir / "file") << "x";
    std::string error;
    EXPECT_FALSE(ReportChart::Write(Report({{1, 20, 1, 0, 0}}), dir / "file" / "chart.png", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
