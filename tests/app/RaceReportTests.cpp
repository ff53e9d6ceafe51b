/*
 * Feeds a recorded trace of four races into a RaceReport and checks each stage of what comes out:
 * the race rows, the sums by level, the run's summary, the Markdown and CSV texts, and the files
 * written from them. Tests that need a report build their own from the same fixture, so no state
 * passes between them. The expected figures depend on one another, since level and summary values
 * derive from the rows and both texts print them; a change to the fixture therefore touches
 * several tests. The last test exercises the trace line parser alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "app/RaceReport.h"
#include "platform/core/TraceLine.h"
#include "tests/FileBytes.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A run of four races: level 1 with the tutorial, level 2 twice, and level 3 cut off by the quit.
RaceReport FixtureReport() {
    RaceReport report;
    std::ifstream in(std::string(VX_TEST_DIR) + "/app/fixtures/BalanceRun.jsonl");
    // An ASSERT cannot be used in a function that returns a value. If the file is missing, the
    // failure is recorded, the loop ends at once and an empty report goes back to the caller.
    EXPECT_TRUE(in) << "fixture missing";
    std::string error;
    for (std::string text; std::getline(in, text);) {
        // Declared inside the loop, so no field of one event is carried over into the next.
        vx::TraceLine line;
        EXPECT_TRUE(vx::TraceLine::Parse(text, line, error)) << error << ": " << text;
        report.Feed(line.ev, line.t, line.fields);
    }
    return report;
}

// A newline at the end of the text adds no empty last entry, while blank lines in the middle are
// kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The whole line must match, so a row with an extra cell or a longer sentence does not pass for
// the one wanted.
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text))
        if (l == line) return true;
    return false;
}

TEST(RaceReportTest, RacesAreCutAtThePlayersStartAndFinish) {
    const RaceReport report = FixtureReport();
    // Asserted because the next line dereferences the optional.
    ASSERT_TRUE(report.Seed().has_value());
    EXPECT_EQ(*report.Seed(), 9u);
    const std::vector<RaceRow>& rows = report.Rows();
    // The loop below indexes want by the row number, so a different count has to stop the test
    // here.
    ASSERT_EQ(rows.size(), 4u);
    // In the vault counts p is the player and r the rivals. A race that was cut off has rank 0,
    // and lead is 0 where hasLead is false.
    struct Want {
        int level, rank;
        bool finished, tutorial;
        double length;
        int playerDeaths, rivalDeaths, pPass, pFail, rPass, rFail, poles, coins;
        bool rivalAhead, hasLead;
        double lead;
    };
    // Coins: the coins picked up in the race, whatever the money writes say (the game writes the money in
    // one sum). The lead: the player's z minus the best rival's in the last snapshot before its finish.
    const Want want[] = {
        {1, 2, true, true, 40, 1, 1, 1, 0, 0, 1, 1, 2, true, true, -2},
        {2, 1, true, false, 30, 0, 0, 0, 1, 1, 0, 0, 0, false, true, 14},
        {2, 3, true, false, 60, 2, 0, 0, 0, 0, 0, 0, 0, false, false, 0},
        {3, 0, false, false, 10, 1, 0, 0, 0, 0, 0, 0, 1, false, false, 0},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const RaceRow& r = rows[i];
        const Want& w = want[i];
        SCOPED_TRACE("race " + std::to_string(i + 1));
        // Races are numbered from 1 through the whole run, not by level: the two races of level 2
        // are numbers 2 and 3.
        EXPECT_EQ(r.race, int(i) + 1);
        EXPECT_EQ(r.level, w.level);
        EXPECT_EQ(r.racers, 3);
        EXPECT_EQ(r.rank, w.rank);
        EXPECT_EQ(r.finished, w.finished);
        EXPECT_EQ(r.tutorial, w.tutorial);
        // For the race that was cut off this is the time until the run ended, 10 s, not a
        // finishing time.
        EXPECT_DOUBLE_EQ(r.length, w.length);
        EXPECT_EQ(r.playerDeaths, w.playerDeaths);
        EXPECT_EQ(r.rivalDeaths, w.rivalDeaths);
        EXPECT_EQ(r.playerVaultPass, w.pPass);
        EXPECT_EQ(r.playerVaultFail, w.pFail);
        EXPECT_EQ(r.rivalVaultPass, w.rPass);
        EXPECT_EQ(r.rivalVaultFail, w.rFail);
        EXPECT_EQ(r.playerPoles, w.poles);
        EXPECT_EQ(r.coins, w.coins);
        EXPECT_EQ(r.rivalAhead, w.rivalAhead);
        EXPECT_EQ(r.hasLead, w.hasLead);
        EXPECT_DOUBLE_EQ(r.lead, w.lead);
    }
}

TEST(RaceReportTest, LevelsAddUpTheirFinishedRacesOnly) {
    const std::vector<LevelRow> levels = FixtureReport().Levels();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[1].level, 2);
    EXPECT_EQ(levels[1].races, 2);
    EXPECT_EQ(levels[1].finished, 2);
    // Ranks 1 and 3 give (1 + 3) / 2 = 2, and the lengths below give (30 + 60) / 2 = 45.
    EXPECT_DOUBLE_EQ(levels[1].meanRank, 2.0);
    EXPECT_EQ(levels[1].bestRank, 1);
    EXPECT_EQ(levels[1].worstRank, 3);
    EXPECT_DOUBLE_EQ(levels[1].meanLength, 45.0);
    EXPECT_EQ(levels[1].playerDeaths, 2);
    // The cut-off race is on record but adds nothing to its level's figures.
    EXPECT_EQ(levels[2].races, 1);
    EXPECT_EQ(levels[2].finished, 0);
    EXPECT_DOUBLE_EQ(levels[2].cutOff, 10.0);
    // The row of this race does have one player death and one coin; they stay out of the level
    // because the race did not finish.
    EXPECT_EQ(levels[2].playerDeaths, 0);
    EXPECT_EQ(levels[2].coins, 0);

    const RaceSummary s = FixtureReport().Summary();
    EXPECT_EQ(s.finished, 3);
    EXPECT_EQ(s.unfinished, 1);
    // The three finished races last 40, 30 and 60 s: 130 in all, with 40 in the middle. The 10 s
    // of the cut-off race would change both figures.
    EXPECT_NEAR(s.meanLength, 130.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(s.medianLength, 40.0);
    EXPECT_EQ(s.ranks, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    // Sorted by deaths, most first. Level 3 is absent, as its only death fell in the unfinished
    // race.
    ASSERT_EQ(s.mostDeaths.size(), 2u);
    EXPECT_EQ(s.mostDeaths[0].level, 2);
    EXPECT_EQ(s.mostDeaths[1].level, 1);
    EXPECT_EQ(s.tutorialRaces, std::vector<int>{1});
    // Close races: the finished races with rivals, and those from level 11 on (none here).
    EXPECT_EQ(s.rivals.races, 3);
    EXPECT_EQ(s.rivals.first, 1);
    EXPECT_EQ(s.rivals.rivalAhead, 1);
    // Three races count but only two have a lead, since the last race of level 2 finished without
    // one.
    EXPECT_EQ(s.rivals.leads, 2);
    // With an even number of leads the median is the mean of the middle two: (-2 + 14) / 2 = 6.
    EXPECT_DOUBLE_EQ(s.rivals.medianLead, 6.0);
    EXPECT_EQ(s.later.races, 0);
    EXPECT_EQ(levels[1].rivalAhead, 0);
    EXPECT_EQ(levels[1].leads, 1);
    // Divided by the races that have a lead, not by all finished ones: 14 / 1, where two races
    // would give 7.
    EXPECT_DOUBLE_EQ(levels[1].meanLead, 14.0);
}

TEST(RaceReportTest, MarkdownHasTheSummaryAndARowALevel) {
    const std::string md = FixtureReport().Markdown();
    // Each line is looked up on its own, so their order is not checked. A level with one finished
    // race shows its plain rank, "2"; one with more shows the mean and the range, "2.0 (1-3)".
    for (const char* line : {
             "Run with seed 9: 4 races started, 3 finished, 1 unfinished (the run ended; counted in no "
             "figure).",
             "- Race length: mean 43.33 s, median 40.00 s",
             "- Finish rank: 1st 1 (33%), 2nd 1 (33%), 3rd 1 (33%)",
             "- Levels where the player died most: level 2 (1002) 2 deaths in 2 races, level 1 (1001) 1 "
             "death",
             "- Tutorial: race 1 (level 1)",
             "- Close races, every level: 3 finished races with rivals; the player first in 1 (33%); a rival "
             "ahead of the player at some point in 1 (33%); the player's lead at its finish: median 6.0 "
             "units",
             "- Close races, levels 11 and up: no finished race with rivals",
             "| 1 | 1001 | 1 | 3 | 2 | 40.00 | 1 | 1 | 1/0 | 0/1 | 1 | 2 | 1 | -2.0 | tutorial |",
             "| 2 | 1002 | 2 | 3 | 2.0 (1-3) | 45.00 | 2 | 0 | 0/1 | 1/0 | 0 | 0 | 0 | 14.0 |  |",
             "| 3 | 1003 | 1 | 3 | - | - | 0 | 0 | 0/0 | 0/0 | 0 | 0 | 0 | - | unfinished: the run ended "
             "10.00 s "
             "into the "
             "race |",
         })
        EXPECT_TRUE(HasLine(md, line)) << line << "\nin:\n" << md;
    // A Markdown table: the header, its rule and the rows all have the same number of cells.
    std::vector<std::string> table;
    for (const std::string& l : Lines(md))
        if (!l.empty() && l[0] == '|') table.push_back(l);
    // Two lines for the header and its rule, then one for each of the three levels.
    ASSERT_EQ(table.size(), 2u + 3u);
    // Counts the bars, so a stray bar inside a note would also show up as a different number of
    // cells.
    const auto cells = [](const std::string& l) { return std::count(l.begin(), l.end(), '|'); };
    for (const std::string& l : table) EXPECT_EQ(cells(l), cells(table[0])) << l;
}

TEST(RaceReportTest, CsvHasAHeaderAndALineALevelWithEmptyCellsForNoFigure) {
    const std::vector<std::string> lines = Lines(FixtureReport().Csv());
    // Level 3 has no rank, length or lead, and those cells are empty, while its counts are a real
    // 0. Leads have two decimals here and one in the Markdown.
    const std::vector<std::string> want = {
        "level,key,races,finished,racers,tutorial,rank_mean,rank_best,rank_worst,length_mean_s,player_deaths,"
        "rival_deaths,player_vault_pass,player_vault_fail,rival_vault_pass,rival_vault_fail,player_poles,"
        "coins,rival_ahead,lead_mean,"
        "note",
        "1,1001,1,1,3,1,2.00,2,2,40.00,1,1,1,0,0,1,1,2,1,-2.00,tutorial",
        "2,1002,2,2,3,0,2.00,1,3,45.00,2,0,0,1,1,0,0,0,0,14.00,",
        "3,1003,1,0,3,0,,,,,0,0,0,0,0,0,0,0,0,,unfinished: the run ended 10.00 s into the race",
    };
    // Compares the full list, so an extra line or a changed order fails too.
    EXPECT_EQ(lines, want);
}

TEST(RaceReportTest, TheFileNameChoosesTheFormatAndAnUnwritableFileIsAnError) {
    const vxtest::TempDir dir("vx_race_report");
    const RaceReport report = FixtureReport();
    std::string error;
    ASSERT_TRUE(report.Write(dir / "r.md", error)) << error;
    EXPECT_EQ(vxtest::ReadBytes(dir / "r.md"), report.Markdown());
    // The upper-case extension still has to select CSV.
    ASSERT_TRUE(report.Write(dir / "r.CSV", error)) << error;
    EXPECT_EQ(vxtest::ReadBytes(dir / "r.CSV"), report.Csv());

    fs::create_directories(dir / "folder.md");
    // Three ways to fail: the path is a folder, its parent folder does not exist, and a Linux
    // device that can be opened but refuses the data as if the disk were full. The last one only
    // shows if errors are checked after writing.
    for (const fs::path& bad : {dir / "folder.md", dir / "no" / "such.md", fs::path("/dev/full")}) {
        // Cleared so that the message for the previous path cannot satisfy the check for this one.
        error.clear();
        EXPECT_FALSE(report.Write(bad, error)) << bad;
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    }

    struct Name {
        const char* name;
        bool report, csv;
    };
    // Case and leading folders do not matter. The bare ".md" is refused, in line with
    // std::filesystem, where a name that only starts with a dot has no extension.
    for (const Name& n : {Name{"a.md", true, false}, Name{"dir/a.csv", true, true}, Name{"A.Md", true, false},
                          Name{"a.txt", false, false}, Name{"a", false, false}, Name{".md", false, false}}) {
        EXPECT_EQ(RaceReport::IsReportFile(n.name), n.report) << n.name;
        EXPECT_EQ(RaceReport::IsCsv(n.name), n.csv) << n.name;
    }
}

TEST(RaceReportTest, TraceLinesThatAreNotEventsAreRefused) {
    vx::TraceLine line;
    std::string error;
    // In turn: empty text, no JSON, JSON that is not an object, an object without "ev", and an
    // "ev" that is not a string.
    for (const char* bad : {"", "not json", "[1,2]", R"({"t":1})", R"({"ev":3})"}) {
        error.clear();
        EXPECT_FALSE(vx::TraceLine::Parse(bad, line, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    ASSERT_TRUE(
        vx::TraceLine::Parse(R"({"ev":"finish","f":3,"rank":2,"racer":0,"rt":0.1,"t":4.5})", line, error));
    EXPECT_EQ(line.ev, "finish");
    EXPECT_DOUBLE_EQ(line.t, 4.5);
    // Of the six keys, ev, f, rt and t are taken out, which leaves racer and rank. Asserted
    // because the lines below index both.
    ASSERT_EQ(line.fields.Fields().size(), 2u);  // the frame and the clocks are not the event's own
    // The text has rank before racer, yet racer comes first here: the fields do not keep the order
    // of the text.
    EXPECT_EQ(line.fields.Fields()[0].key, "racer");
    EXPECT_EQ(line.fields.Fields()[1].key, "rank");
    // A whole number without a sign is read as unsigned, so it has to be fetched with AsUInt.
    EXPECT_EQ(line.fields.Fields()[1].value.GetKind(), vx::TraceValue::Kind::UInt);
    EXPECT_EQ(line.fields.Fields()[1].value.AsUInt(), 2u);
}

}  // namespace
