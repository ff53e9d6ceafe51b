/*
 * Turns the trace events of a run into one row a race, and the rows into tables. Feed works as a
 * small state machine: a stage event leaves a pending stage, the player's start turns it into the
 * open race, later events count into that race, and a finish, a new stage or the end of the run
 * closes it into `_rows`. Events must therefore come in trace order. The const methods read the
 * closed rows: Levels groups them, Summary and Close(int) derive the figures, and Markdown or Csv
 * lays them out for Write.
 */
#include "app/RaceReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <numeric>

namespace {

const vx::TraceValue* Field(const vx::TraceValue& fields, std::string_view key) {
    for (const vx::TraceField& f : fields.Fields())
        if (f.key == key) return &f.value;
    return nullptr;
}

// Whole numbers of the trace: -1 stands for a missing or non-numeric field (no racer is -1 on purpose).
std::int64_t Int(const vx::TraceValue& fields, std::string_view key) {
    const vx::TraceValue* v = Field(fields, key);
    if (!v) return -1;
    switch (v->GetKind()) {
        case vx::TraceValue::Kind::Int:
            return v->AsInt();
        case vx::TraceValue::Kind::UInt:
            return static_cast<std::int64_t>(v->AsUInt());
        case vx::TraceValue::Kind::Float:
            // The fraction is cut off, not rounded: 2.9 gives 2.
            return static_cast<std::int64_t>(v->AsFloat());
        default:
            return -1;
    }
}

// A missing field or one of another kind gives an empty view, so a comparison with a name simply
// fails. The view points into the event's own text: compare it at once or copy it, as Feed does
// with the stage key.
std::string_view Str(const vx::TraceValue& fields, std::string_view key) {
    const vx::TraceValue* v = Field(fields, key);
    return v && v->GetKind() == vx::TraceValue::Kind::String ? std::string_view(v->AsString())
                                                             : std::string_view();
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Ordinal(int n) {
    // The teens are tested before the last digit: 112 leaves 12 and becomes "112th", while 22 goes
    // on to its last digit and becomes "22nd".
    const int tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : n % 10 == 1              ? "st"
                         : n % 10 == 2              ? "nd"
                         : n % 10 == 3              ? "rd"
                                                    : "th";
    return std::to_string(n) + suffix;
}

// A level can carry both remarks, joined by a semicolon. `cutOff` is the longest of the level's
// unfinished races, not the sum.
std::string Note(const LevelRow& l) {
    std::string note;
    if (l.tutorial) note = "tutorial";
    if (l.finished < l.races) {
        if (!note.empty()) note += "; ";
        note += "unfinished: the run ended " + Fixed(l.cutOff, 2) + " s into the race";
    }
    return note;
}

std::string Rank(const LevelRow& l) {
    if (!l.finished) return "-";
    if (l.finished == 1) return std::to_string(l.bestRank);
    return Fixed(l.meanRank, 1) + " (" + std::to_string(l.bestRank) + "-" + std::to_string(l.worstRank) + ")";
}

// A CSV cell: quoted when it holds a separator, a quote or a line break.
std::string Cell(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    // A quote inside a quoted cell is doubled, so a"b becomes "a""b".
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

}  // namespace

void RaceReport::Feed(std::string_view ev, double t, const vx::TraceValue& fields) {
    if (ev == "boot") {
        const vx::TraceValue* seed = Field(fields, "seed");
        // The seed may arrive signed or unsigned, so both kinds are read. A negative or missing
        // one leaves `_seed` unset, and the Markdown then names no seed.
        if (seed && seed->GetKind() == vx::TraceValue::Kind::UInt) _seed = seed->AsUInt();
        if (seed && seed->GetKind() == vx::TraceValue::Kind::Int && seed->AsInt() >= 0)
            _seed = static_cast<std::uint64_t>(seed->AsInt());
        return;
    }
    if (ev == "quit") {
        End(t);
        return;
    }
    if (ev == "stage") {
        // A new stage ends the old one's race, finished or not.
        if (_open) Close(false, 0, t);
        // A missing racer count is kept as -1, which fails the two-racer test in Close(int) and so
        // keeps the race out of the rival figures.
        _stage = Stage{static_cast<int>(Int(fields, "level")), std::string(Str(fields, "key")),
                       static_cast<int>(Int(fields, "racers"))};
        return;
    }
    const std::int64_t racer = Int(fields, "racer");
    if (!_open) {
        // The player's racer leaving Ready is the start: one race a stage.
        if (ev == "state" && racer == 0 && _stage && Str(fields, "from") == "Ready" &&
            Str(fields, "to") == "Run") {
            RaceRow r;
            // Race numbers start at 1 and equal the row's later index plus one, because an open
            // race is always pushed before the next one opens. Markdown relies on this to find a
            // row by its number.
            r.race = static_cast<int>(_rows.size()) + 1;
            r.level = _stage->level;
            r.key = _stage->key;
            r.racers = _stage->racers;
            _open = std::move(r);
            _start = t;
            // Without this a race that gets no snapshot would take over the lead of the race
            // before it.
            _lastLead.reset();
            // The stage is used up: another Ready to Run of the player opens no second race until
            // a new stage event comes.
            _stage.reset();
        }
        return;
    }
    RaceRow& r = *_open;
    // An event without a racer field has racer -1 and is neither the player's nor a rival's, so it
    // raises no counter.
    const bool player = racer == 0;
    const bool rival = racer > 0;
    if (ev == "state") {
        // A death is counted when the racer enters Revive; other state changes inside a race are
        // ignored.
        if (Str(fields, "to") != "Revive") return;
        if (player) ++r.playerDeaths;
        if (rival) ++r.rivalDeaths;
    } else if (ev == "vault") {
        const std::string_view result = Str(fields, "result");
        const bool pass = result == "pass";
        if (!pass && result != "fail") return;
        // The conditional yields the counter itself, so the increment lands on either the pass or
        // the fail field.
        if (player) ++(pass ? r.playerVaultPass : r.playerVaultFail);
        if (rival) ++(pass ? r.rivalVaultPass : r.rivalVaultFail);
    } else if (ev == "pole") {
        if (player) ++r.playerPoles;
    } else if (ev == "coin") {
        // The coins themselves: the money is written in one sum with the bars' rewards.
        if (player) ++r.coins;
    } else if (ev == "racers") {
        if (const vx::TraceValue* list = Field(fields, "list")) Snapshot(*list);
    } else if (ev == "window") {
        if (Str(fields, "op") == "open" && Str(fields, "class") == "TutorialsView") r.tutorial = true;
    } else if (ev == "finish") {
        // Only the player's finish closes the race. What rivals do afterwards finds no open race
        // and is not counted.
        if (player) Close(true, static_cast<int>(Int(fields, "rank")), t);
    }
}

// Compares the player with the rival furthest along z. With the player at 120.5 and rivals at 118
// and 123, the lead becomes -2.5 and `rivalAhead` is set; a later snapshot of 130 against 128
// changes the lead to 2 but leaves the flag set. Feed calls this only while a race is open, which
// the write through `_open` needs.
void RaceReport::Snapshot(const vx::TraceValue& list) {
    if (list.GetKind() != vx::TraceValue::Kind::Array) return;
    std::optional<double> player, rival;
    for (const vx::TraceValue& r : list.Items()) {
        const vx::TraceValue* z = Field(r, "z");
        if (!z || (z->GetKind() != vx::TraceValue::Kind::Float && z->GetKind() != vx::TraceValue::Kind::Int))
            continue;
        const double at =
            z->GetKind() == vx::TraceValue::Kind::Float ? z->AsFloat() : static_cast<double>(z->AsInt());
        const std::int64_t i = Int(r, "i");
        if (i == 0) player = at;
        if (i > 0) rival = rival ? std::max(*rival, at) : at;
    }
    // A snapshot lacking the player or the rivals says nothing about the gap, so the previous lead
    // stays.
    if (!player || !rival) return;
    _lastLead = *player - *rival;
    if (*rival > *player) _open->rivalAhead = true;
}

// Needs an open race. An unfinished race gets rank 0 and no lead, so readers must test `finished`
// before using the rank. The lead is that of the last snapshot before the finish, not one measured
// at the finish itself.
void RaceReport::Close(bool finished, int rank, double t) {
    RaceRow r = std::move(*_open);
    _open.reset();
    r.finished = finished;
    r.rank = finished ? rank : 0;
    r.hasLead = finished && _lastLead.has_value();
    r.lead = r.hasLead ? *_lastLead : 0;
    r.length = t - _start;
    _rows.push_back(std::move(r));
}

// Dropping the pending stage as well means that a start reported after the end opens no race. A
// second call finds nothing open and adds no row.
void RaceReport::End(double t) {
    if (_open) Close(false, 0, t);
    _stage.reset();
}

// Rows belong together only when both level number and key match, so one number with two keys
// gives two lines.
std::vector<LevelRow> RaceReport::Levels() const {
    std::vector<LevelRow> levels;
    for (const RaceRow& r : _rows) {
        auto it = std::find_if(levels.begin(), levels.end(),
                               [&](const LevelRow& l) { return l.level == r.level && l.key == r.key; });
        if (it == levels.end()) {
            it = levels.insert(levels.end(), LevelRow{});
            it->level = r.level;
            it->key = r.key;
        }
        LevelRow& l = *it;
        l.racers = std::max(l.racers, r.racers);
        ++l.races;
        l.tutorial |= r.tutorial;
        // An unfinished race adds to the races, the racer count and the tutorial mark, but its
        // deaths, vaults and coins are left out, so that the totals fit the finished count beside
        // them.
        if (!r.finished) {
            l.cutOff = std::max(l.cutOff, r.length);
            continue;
        }
        // Running means: the sums would need a second pass.
        ++l.finished;
        // `finished` was raised just before, so the divisor is at least 1 and the first race sets
        // the mean to its own value. Ranks 1 and then 4 give 1 + (4 - 1) / 2 = 2.5.
        l.meanRank += (r.rank - l.meanRank) / l.finished;
        l.meanLength += (r.length - l.meanLength) / l.finished;
        // The first finish sets the best rank outright, since there is no earlier rank to take the
        // minimum with.
        l.bestRank = l.finished == 1 ? r.rank : std::min(l.bestRank, r.rank);
        l.worstRank = std::max(l.worstRank, r.rank);
        l.playerDeaths += r.playerDeaths;
        l.rivalDeaths += r.rivalDeaths;
        l.playerVaultPass += r.playerVaultPass;
        l.playerVaultFail += r.playerVaultFail;
        l.rivalVaultPass += r.rivalVaultPass;
        l.rivalVaultFail += r.rivalVaultFail;
        l.playerPoles += r.playerPoles;
        l.coins += r.coins;
        l.rivalAhead += r.rivalAhead ? 1 : 0;
        if (r.hasLead) {
            // Leads have their own count because a finished race without a usable snapshot has
            // none; dividing by `finished` would pull the mean towards zero.
            ++l.leads;
            l.meanLead += (r.lead - l.meanLead) / l.leads;
        }
    }
    // Level and key together are unique after the grouping, so this order is complete and does not
    // depend on the order of the races.
    std::stable_sort(levels.begin(), levels.end(), [](const LevelRow& a, const LevelRow& b) {
        return a.level != b.level ? a.level < b.level : a.key < b.key;
    });
    return levels;
}

// Shares its name with the method that ends a race, but only reads: it measures how close the
// finished races from `fromLevel` up were. Races with fewer than two racers are skipped, as the
// player would come first in them without a contest.
Closeness RaceReport::Close(int fromLevel) const {
    Closeness c;
    std::vector<double> leads;
    for (const RaceRow& r : _rows) {
        if (!r.finished || r.racers < 2 || r.level < fromLevel) continue;
        ++c.races;
        c.first += r.rank == 1 ? 1 : 0;
        c.rivalAhead += r.rivalAhead ? 1 : 0;
        if (r.hasLead) leads.push_back(r.lead);
    }
    c.leads = static_cast<int>(leads.size());
    if (!leads.empty()) {
        std::sort(leads.begin(), leads.end());
        const size_t n = leads.size();
        // With an even count the two middle values are averaged: -1, 2, 3 and 8 give 2.5. The
        // vector must be sorted first and must not be empty, since n / 2 - 1 would wrap around.
        c.medianLead = n % 2 ? leads[n / 2] : (leads[n / 2 - 1] + leads[n / 2]) / 2;
    }
    return c;
}

RaceSummary RaceReport::Summary() const {
    RaceSummary s;
    std::vector<double> lengths;
    for (const RaceRow& r : _rows) {
        // Stands before the finished test, so a tutorial race that was cut off is listed too.
        if (r.tutorial) s.tutorialRaces.push_back(r.race);
        if (!r.finished) {
            ++s.unfinished;
            continue;
        }
        ++s.finished;
        lengths.push_back(r.length);
        // A rank seen for the first time starts at zero in the map, so only ranks that occurred
        // appear in the report.
        ++s.ranks[r.rank];
    }
    if (!lengths.empty()) {
        s.meanLength =
            std::accumulate(lengths.begin(), lengths.end(), 0.0) / static_cast<double>(lengths.size());
        std::sort(lengths.begin(), lengths.end());
        const size_t n = lengths.size();
        s.medianLength = n % 2 ? lengths[n / 2] : (lengths[n / 2 - 1] + lengths[n / 2]) / 2;
    }
    // The bound 0 takes in the levels the stage events named; a level of -1, from a missing field,
    // stays out.
    s.rivals = Close(0);
    s.later = Close(RaceSummary::LaterLevel);
    std::vector<LevelRow> levels = Levels();
    // Levels without a player death are removed before the cut to five, so the list may be shorter
    // or empty. The deaths come from Levels and thus from finished races only.
    std::erase_if(levels, [](const LevelRow& l) { return l.playerDeaths == 0; });
    // Most deaths first; among equals the earlier level, as a designer walks the levels.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const LevelRow& a, const LevelRow& b) { return a.playerDeaths > b.playerDeaths; });
    if (levels.size() > 5) levels.resize(5);
    s.mostDeaths = std::move(levels);
    return s;
}

std::string RaceReport::Markdown() const {
    const RaceSummary s = Summary();
    std::string md = "# Balance report\n\n";
    md += "Run";
    if (_seed) md += " with seed " + std::to_string(*_seed);
    md += ": " + std::to_string(_rows.size()) + " races started, " + std::to_string(s.finished) + " finished";
    if (s.unfinished)
        md += ", " + std::to_string(s.unfinished) + " unfinished (the run ended; counted in no figure)";
    md +=
        ".\nRacer 0 is the player. A race runs from the player's start to the player's finish; lengths are "
        "game seconds, counts are totals over a level's finished races.\n\n## Summary\n\n";
    if (s.finished) {
        md += "- Race length: mean " + Fixed(s.meanLength, 2) + " s, median " + Fixed(s.medianLength, 2) +
              " s\n";
        md += "- Finish rank:";
        bool first = true;
        for (const auto& [rank, count] : s.ranks) {
            // The 100.0 makes the division a floating one: 2 of 3 gives 67%, where whole numbers
            // would give 66%. The branch guarantees that `finished` is not zero.
            md += std::string(first ? " " : ", ") + Ordinal(rank) + " " + std::to_string(count) + " (" +
                  Fixed(100.0 * count / s.finished, 0) + "%)";
            first = false;
        }
        md += "\n";
    } else {
        md += "- No race finished.\n";
    }
    const auto close = [&](const char* what, const Closeness& c) {
        md += std::string("- ") + what + ": ";
        // Returning here also keeps the percentages below from dividing by zero.
        if (!c.races) {
            md += "no finished race with rivals\n";
            return;
        }
        md += std::to_string(c.races) + " finished races with rivals; the player first in " +
              std::to_string(c.first) + " (" + Fixed(100.0 * c.first / c.races, 0) +
              "%); a rival ahead of the player at some point in " + std::to_string(c.rivalAhead) + " (" +
              Fixed(100.0 * c.rivalAhead / c.races, 0) + "%)";
        if (c.leads) md += "; the player's lead at its finish: median " + Fixed(c.medianLead, 1) + " units";
        md += "\n";
    };
    close("Close races, every level", s.rivals);
    close(("Close races, levels " + std::to_string(RaceSummary::LaterLevel) + " and up").c_str(), s.later);
    md += "- Levels where the player died most:";
    if (s.mostDeaths.empty()) md += " none (no deaths)";
    for (size_t i = 0; i < s.mostDeaths.size(); ++i) {
        const LevelRow& l = s.mostDeaths[i];
        md += std::string(i ? ", " : " ") + "level " + std::to_string(l.level) + " (" + l.key + ") " +
              std::to_string(l.playerDeaths) + (l.playerDeaths == 1 ? " death" : " deaths");
        if (l.finished > 1) md += " in " + std::to_string(l.finished) + " races";
    }
    md += "\n- Tutorial:";
    if (s.tutorialRaces.empty()) md += " in no race";
    for (size_t i = 0; i < s.tutorialRaces.size(); ++i) {
        // The list holds race numbers, which start at 1, hence the step back to the index.
        const RaceRow& r = _rows[static_cast<size_t>(s.tutorialRaces[i] - 1)];
        md += std::string(i ? ", " : " ") + "race " + std::to_string(r.race) + " (level " +
              std::to_string(r.level) + ")";
    }
    md += "\n\n## Levels\n\n";
    md +=
        "| level | key | races | racers | rank | length s | deaths player | deaths rivals "
        "| vaults player pass/fail | vaults rivals pass/fail | poles player | coins | rival ahead "
        "| lead at finish | note |\n";
    md += "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
    for (const LevelRow& l : Levels()) {
        // The cells must keep the order of the header above. A dash stands for a length or lead
        // that no race supplied, so it cannot be mistaken for a measured zero.
        md += "| " + std::to_string(l.level) + " | " + l.key + " | " + std::to_string(l.races) + " | " +
              std::to_string(l.racers) + " | " + Rank(l) + " | " +
              (l.finished ? Fixed(l.meanLength, 2) : std::string("-")) + " | " +
              std::to_string(l.playerDeaths) + " | " + std::to_string(l.rivalDeaths) + " | " +
              std::to_string(l.playerVaultPass) + "/" + std::to_string(l.playerVaultFail) + " | " +
              std::to_string(l.rivalVaultPass) + "/" + std::to_string(l.rivalVaultFail) + " | " +
              std::to_string(l.playerPoles) + " | " + std::to_string(l.coins) + " | " +
              std::to_string(l.rivalAhead) + " | " + (l.leads ? Fixed(l.meanLead, 1) : std::string("-")) +
              " | " + Note(l) + " |\n";
    }
    return md;
}

// Each line must give as many cells as the header has names. Where rank and length are missing,
// three commas stand for four empty cells, which keeps the later columns in place.
std::string RaceReport::Csv() const {
    std::string csv =
        "level,key,races,finished,racers,tutorial,rank_mean,rank_best,rank_worst,length_mean_s,player_deaths,"
        "rival_deaths,player_vault_pass,player_vault_fail,rival_vault_pass,rival_vault_fail,player_poles,"
        "coins,rival_ahead,lead_mean,note\n";
    for (const LevelRow& l : Levels()) {
        // Listed in the header's order from player_deaths to coins; a new counter needs its place
        // in both.
        const int cells[] = {l.playerDeaths,   l.rivalDeaths,    l.playerVaultPass, l.playerVaultFail,
                             l.rivalVaultPass, l.rivalVaultFail, l.playerPoles,     l.coins};
        csv += std::to_string(l.level) + "," + Cell(l.key) + "," + std::to_string(l.races) + "," +
               std::to_string(l.finished) + "," + std::to_string(l.racers) + "," + (l.tutorial ? "1" : "0") +
               ",";
        // A level without a finished race has no rank or length: empty cells, never a made-up zero.
        if (l.finished)
            csv += Fixed(l.meanRank, 2) + "," + std::to_string(l.bestRank) + "," +
                   std::to_string(l.worstRank) + "," + Fixed(l.meanLength, 2);
        else
            csv += ",,,";
        for (int c : cells) csv += "," + std::to_string(c);
        csv += "," + std::to_string(l.rivalAhead) + "," + (l.leads ? Fixed(l.meanLead, 2) : std::string());
        csv += "," + Cell(Note(l)) + "\n";
    }
    return csv;
}

namespace {
std::string LowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII letters,
    // hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}
}  // namespace

// The case of the extension does not matter, so "Run.CSV" passes. A bare ".md" is refused: the
// path library takes it as a stem without an extension.
bool RaceReport::IsReportFile(const std::filesystem::path& file) {
    const std::string ext = LowerExtension(file);
    return !file.stem().empty() && (ext == ".md" || ext == ".csv");
}

bool RaceReport::IsCsv(const std::filesystem::path& file) {
    return LowerExtension(file) == ".csv";
}

bool RaceReport::Write(const std::filesystem::path& file, std::string& error) const {
    const std::string text = IsCsv(file) ? Csv() : Markdown();
    // Binary mode keeps the line ends as "\n" on every platform, and truncation replaces an older
    // report.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing comes before the test because buffered text may reach the disk only now; a failed
    // flush sets the stream's error state, as a failed open or write did earlier.
    out.close();
    if (!out) {
        error = "cannot write the report " + file.string();
        return false;
    }
    return true;
}
