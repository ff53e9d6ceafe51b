#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TraceValue.h"

/// One race of a run as its trace tells it, from the player's start to the player's finish.
struct RaceRow {
    int race = 0;           ///< 1-based, in run order
    int level = 0;          ///< the `stage` event's level
    std::string key;        ///< the `stage` event's level key
    int racers = 0;         ///< racers on the stage, the player's included
    bool tutorial = false;  ///< the tutorial overlay opened during the race
    bool finished = false;  ///< false: the run ended first; such a race counts in no figure
    int rank = 0;           ///< the player's finish rank, 1 first (0 when unfinished)
    double length = 0;      ///< game seconds from the player's start to its finish, or to the cut-off
    int playerDeaths = 0;
    int rivalDeaths = 0;  ///< all rivals together, as for every rival column
    int playerVaultPass = 0;
    int playerVaultFail = 0;
    int rivalVaultPass = 0;
    int rivalVaultFail = 0;
    int playerPoles = 0;      ///< poles the player picked up
    int coins = 0;            ///< coins the player picked up (vault rewards aside)
    bool rivalAhead = false;  ///< a rival was further down the track than the player at some snapshot
    bool hasLead = false;     ///< a snapshot with the player and a rival came before the player's finish
    double lead = 0;  ///< units of z from the best-placed rival to the player at its finish (< 0: behind)
};

/// The races on one level (the same level number and key) added up; the figures count finished races only.
struct LevelRow {
    int level = 0;
    std::string key;
    int racers = 0;         ///< most racers in one of its races
    int races = 0;          ///< races started on it
    int finished = 0;       ///< of which finished
    bool tutorial = false;  ///< the tutorial ran in one of its races
    double meanRank = 0;    ///< mean finish rank (0 when none finished)
    int bestRank = 0;
    int worstRank = 0;
    double meanLength = 0;  ///< s, over the finished races
    double cutOff = 0;      ///< s, the longest unfinished race (the run ended in it)
    int playerDeaths = 0;   ///< totals over the finished races from here on
    int rivalDeaths = 0;
    int playerVaultPass = 0;
    int playerVaultFail = 0;
    int rivalVaultPass = 0;
    int rivalVaultFail = 0;
    int playerPoles = 0;
    int coins = 0;
    int rivalAhead = 0;   ///< finished races in which a rival was ahead of the player at some point
    int leads = 0;        ///< finished races with a lead at the finish
    double meanLead = 0;  ///< units, over those
};

/// How close the finished races with rivals were, over some of the levels.
struct Closeness {
    int races = 0;          ///< finished races with at least one rival
    int first = 0;          ///< of which the player finished first
    int rivalAhead = 0;     ///< of which a rival was ahead of the player at some point
    int leads = 0;          ///< of which a lead at the finish is known
    double medianLead = 0;  ///< units, the player's lead over the best-placed rival at its finish
};

/// The figures over the finished races of a run.
struct RaceSummary {
    int finished = 0;
    int unfinished = 0;
    double meanLength = 0;             ///< s
    double medianLength = 0;           ///< s
    std::map<int, int> ranks;          ///< finish rank -> finished races with it
    std::vector<LevelRow> mostDeaths;  ///< at most 5 levels, most player deaths first; none without deaths
    std::vector<int> tutorialRaces;    ///< race numbers of the tutorial races (finished or not)
    Closeness rivals;                  ///< every level
    Closeness later;                   ///< from level LaterLevel on, once every hazard has joined
    static constexpr int LaterLevel = 11;
};

/// Builds the balance report of a run from its trace events alone, fed live by a trace observer or from
/// the lines of a trace file. The player's racer is racer 0; a race runs from the player's start (Ready to
/// Run) to the player's finish, and every column counts events within that span.
class RaceReport {
public:
    /// Takes one event in trace order (`t` game seconds, `fields` the event's object).
    void Feed(std::string_view ev, double t, const vx::TraceValue& fields);
    /// The run ended at game time `t`: a race still open is kept as unfinished.
    void End(double t);
    /// Every race started, in run order (an unfinished one last).
    const std::vector<RaceRow>& Rows() const { return _rows; }
    /// The races added up per level, in level order.
    std::vector<LevelRow> Levels() const;
    /// Seed from the run's `boot` event, if there was one.
    std::optional<std::uint64_t> Seed() const { return _seed; }
    /// Figures over the finished races.
    RaceSummary Summary() const;
    /// The report as Markdown: the summary, then one table row a level.
    std::string Markdown() const;
    /// One header line and one line a level, for spreadsheets.
    std::string Csv() const;
    /// Writes Markdown (".md") or CSV (".csv") to `file`; false with a reason when it cannot.
    bool Write(const std::filesystem::path& file, std::string& error) const;
    /// True for a report file name the command line takes: a ".md" or ".csv" file (any letter case).
    static bool IsReportFile(const std::filesystem::path& file);
    /// True when `file` names a CSV report, false for Markdown.
    static bool IsCsv(const std::filesystem::path& file);

private:
    struct Stage {
        int level = 0;
        std::string key;
        int racers = 0;
    };
    void Close(bool finished, int rank, double t);
    /// How close the finished races with rivals were from level `fromLevel` on.
    Closeness Close(int fromLevel) const;
    void Snapshot(const vx::TraceValue& list);
    /// Player's z minus the best rival's in the last snapshot, when it had both.
    std::optional<double> _lastLead;

    std::vector<RaceRow> _rows;
    std::optional<Stage> _stage;  ///< the stage built last, until its race starts
    std::optional<RaceRow> _open;
    double _start = 0;
    std::optional<std::uint64_t> _seed;
};
