// `--report FILE`: a headless run writes the balance report of its races and its chart, or fails.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/BalanceReport.h"
#include "app/RaceReport.h"
#include "platform/core/TraceLine.h"
#include "tests/FileBytes.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

namespace {

namespace fs = std::filesystem;
using vxtest::RunGame;

// Each test gets its own temporary folder; the save lives in its data subfolder, apart from the
// reports and traces beside it.
class BalanceReportRun : public ::testing::Test {
protected:
    // The seed is fixed, so runs with the same race count can be compared event by event.
    std::string Race(int races) const {
        return "--headless --autoplay --races " + std::to_string(races) + " --seed 3 --data-dir '" +
               (dir / "data").string() + "'";
    }
    // Puts the next run back at an empty save; otherwise it would start from the progress the
    // previous run stored.
    void FreshSave() { fs::remove_all(dir / "data"); }
    vxtest::TempDir dir{"vx_balance_report"};
};

// Three runs of the same two races: trace alone, trace with a Markdown report, CSV report alone.
// Both reports must equal, byte for byte, what a RaceReport fed from the second run's trace
// renders.
TEST_F(BalanceReportRun, TheReportIsTheTracesRacesAndLeavesTheTraceAsItWas) {
    dir.KeepOnFailure();
    ASSERT_EQ(RunGame(Race(2) + " --trace '" + (dir / "plain.jsonl").string() + "'").code, 0);
    FreshSave();
    const fs::path md = dir / "report.md";
    const vxtest::ProcessRun run =
        RunGame(Race(2) + " --trace '" + (dir / "t.jsonl").string() + "' --report '" + md.string() + "'");
    ASSERT_EQ(run.code, 0) << run.out;

    // The same races, told by the trace file afterwards.
    RaceReport fromTrace;
    std::ifstream in(dir / "t.jsonl");
    std::string error;
    for (std::string text; std::getline(in, text);) {
        vx::TraceLine line;
        ASSERT_TRUE(vx::TraceLine::Parse(text, line, error)) << error;
        fromTrace.Feed(line.ev, line.t, line.fields);
    }
    EXPECT_EQ(vxtest::ReadBytes(md), fromTrace.Markdown());
    ASSERT_EQ(fromTrace.Rows().size(), 2u);
    for (const RaceRow& r : fromTrace.Rows()) {
        EXPECT_TRUE(r.finished);
        EXPECT_GE(r.rank, 1);
        EXPECT_GT(r.length, 5.0);
    }
    // Asking for a report must not change any event; the wall clock is left out because it differs
    // between runs.
    EXPECT_EQ(vxtest::TraceReader(dir / "t.jsonl").WithoutWallClock(),
              vxtest::TraceReader(dir / "plain.jsonl").WithoutWallClock());

    // `n` receives the channel count stored in the file, while the final 4 asks for RGBA pixels. A
    // non-null result shows that the chart decodes as an image.
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(BalanceReport::ChartFile(md).string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "no chart next to the report";
    stbi_image_free(px);
    EXPECT_EQ(BalanceReport::ChartFile(md), dir / "report.png");

    FreshSave();
    const fs::path csv = dir / "report.csv";
    ASSERT_EQ(RunGame(Race(2) + " --report '" + csv.string() + "'").code, 0);
    // This run writes no trace, so the match also shows that the report does not depend on
    // tracing.
    EXPECT_EQ(vxtest::ReadBytes(csv), fromTrace.Csv());
}

TEST_F(BalanceReportRun, AReportThatCannotBeWrittenFailsTheRun) {
    // A directory under the report's own name, which cannot be opened as a file.
    fs::create_directories(dir / "folder.md");
    fs::create_directories(dir / "chart.png");  // the chart of chart.csv cannot be written
    // /dev/full can be opened but fails writes with a no-space error, so this name passes the
    // early check and fails when the report is written.
    fs::create_symlink("/dev/full", dir / "full.md");
    // A plain file used as a parent folder in one of the cases below.
    std::ofstream(dir / "file") << "x";
    struct Case {
        std::string report;
        int code;
    };
    // Names the command line can refuse at once give exit 2; the rest fail at the end of the run.
    const Case cases[] = {
        {(dir / "r.txt").string(), 2},         {(dir / "no" / "r.md").string(), 2},
        {(dir / "file" / "r.md").string(), 2}, {(dir / "folder.md").string(), 2},
        {(dir / "full.md").string(), 1},       {(dir / "chart.csv").string(), 1},
    };
    for (const Case& c : cases) {
        FreshSave();
        const vxtest::ProcessRun r = RunGame(Race(1) + " --report '" + c.report + "'");
        EXPECT_EQ(r.code, c.code) << c.report << ": " << r.out;
        EXPECT_NE(r.out.find(c.code == 2 ? "Usage:" : "report"), std::string::npos) << r.out;
    }
    // The failed runs must leave what stood in their way: the chart's directory and the device
    // behind the link.
    EXPECT_TRUE(fs::is_directory(dir / "chart.png"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(BalanceReportRun, HelpNamesTheReport) {
    const vxtest::ProcessRun r = RunGame("--help");
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("--report"), std::string::npos) << r.out;
}

}  // namespace
