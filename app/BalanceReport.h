#pragma once
#include <filesystem>

/// The `--report FILE` of a run: a trace observer feeds a RaceReport while the run goes, and when the frame
/// loop ends the report (Markdown or CSV by the name) and its chart (the same name with ".png") are written.
/// Nothing is added to the trace; a report that cannot be written fails the run.
class BalanceReport {
public:
    /// Starts collecting for a report into `file`; call before App::Run.
    static void Install(const std::filesystem::path& file);
    /// Where the chart of the report `file` goes: the same name with ".png".
    static std::filesystem::path ChartFile(const std::filesystem::path& file);
};
