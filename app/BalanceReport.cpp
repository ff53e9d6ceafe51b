/*
 * Links the trace to the race report of one run: installing names the file and adds an observer
 * that feeds each event to the static report, and the run-end hook closes the report, detaches the
 * observer and writes text and chart. The file path is also the switch: once it is empty, the
 * hook, which stays registered, does nothing.
 */
#include "app/BalanceReport.h"

#include <string>

#include "app/RaceReport.h"
#include "app/ReportChart.h"
#include "platform/app/App.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace {
RaceReport s_report;
std::filesystem::path s_file;
int s_observer = 0;
bool s_hooked = false;

void WriteReport(vx::App& app) {
    if (s_file.empty()) return;
    s_report.End(vx::Time::GameTime());
    vx::Trace::RemoveObserver(s_observer);
    s_observer = 0;
    std::string error;
    // Success stays silent: a log line would land in the trace, which must read the same with or without it.
    if (!s_report.Write(s_file, error) ||
        !ReportChart::Write(s_report, BalanceReport::ChartFile(s_file), error)) {
        vx::Log::Error("{}", error);
        app.Fail("report not written");
    }
    s_file.clear();
}
}  // namespace

void BalanceReport::Install(const std::filesystem::path& file) {
    s_file = file;
    s_report = RaceReport();
    if (!s_observer)
        s_observer = vx::Trace::AddObserver([](std::string_view ev, double t, const vx::TraceValue& fields) {
            s_report.Feed(ev, t, fields);
        });
    // The hook outlives a run, so a second install must not add it again.
    if (!s_hooked) vx::App::AddRunEndHook(WriteReport);
    s_hooked = true;
}

std::filesystem::path BalanceReport::ChartFile(const std::filesystem::path& file) {
    std::filesystem::path png = file;
    return png.replace_extension(".png");
}
