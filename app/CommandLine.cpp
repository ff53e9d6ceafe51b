// The command line of the game: flags of a run, and the save editor.
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

#include "app/Autopilot.h"
#include "app/BalanceReport.h"
#include "app/Prefs.h"
#include "app/RaceReport.h"
#include "platform/app/App.h"
#include "platform/app/InputScript.h"

// The checks attached to the flags run inside the parse, so a bad value ends in the ParseError
// branch before anything is installed. After the parse the order matters: the save editor returns
// first, then the output files are tested against the save folder, and only then do the bot and
// the report install themselves, so a refused command line leaves no hook behind.
int ReadCommandLine(int argc, char** argv, vx::AppOptions& o) {
    CLI::App cli{"Vexalune: a tap-racing game"};
    cli.set_version_flag("--version", std::string("vexalune ") + VX_VERSION);
    cli.add_flag("--headless", o.headless, "no window, no GPU, no sound card; frames on a virtual clock");
    cli.add_option("--fps", o.fps, "frames per second of the virtual clock")->check(CLI::Range(1, 1000));
    cli.add_option("--seconds", o.seconds, "quit after S seconds of real (virtual) time")
        ->check([](const std::string& s) {
            // NaN and infinity pass a plain range check, and a run that waits for them never ends.
            char* end = nullptr;
            // An `end` still at the start means no number was read, and any character left there
            // is a tail: "2.5" is taken, while "5s" stops at the "s" and is refused.
            const double v = std::strtod(s.c_str(), &end);
            return end != s.c_str() && *end == '\0' && std::isfinite(v) && v >= 0
                       ? std::string()
                       : std::string("expected a finite number of seconds, 0 or more");
        });
    cli.add_option("--races", o.races, "quit after the player's racer finished N races")
        ->check(CLI::PositiveNumber);
    cli.add_option("--seed", o.seed, "seed of all game randomness")->check([](const std::string& s) {
        // The parser takes "-1" and numbers past 64 bits as the largest seed: neither is one.
        uint64_t v = 0;
        // For an unsigned type from_chars accepts no minus sign, and it reports overflow through
        // `ec`. The test on `end` refuses a tail such as the "x" of "12x".
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size()
                   ? std::string()
                   : std::string("expected a whole number from 0 to 18446744073709551615");
    });
    cli.add_option("--data-dir", o.dataDir, "where saves and screenshots go");
    cli.add_option("--trace", o.trace, "write the trace (JSON lines) to FILE");
    cli.add_option("--trace-every", o.traceEvery, "racer snapshot every N frames")
        ->check(CLI::PositiveNumber);
    cli.add_option("--input", o.input, "scripted input, one event a line")->check([](const std::string& s) {
        return vx::InputScript::Refusal(s);
    });
    cli.add_flag("--autoplay", o.autoplay, "a bot plays");
    cli.add_option("--screenshot", o.screenshot, "write the frame at --seconds as PNG");
    std::string size;
    cli.add_option("--size", size, "window or offscreen frame size in pixels, WxH (default 540x960)")
        ->check([](const std::string& s) {
            // These two sides only serve the check. The text is parsed again into the options
            // after the parse, and only when the flag was given, so the default size stays
            // otherwise.
            int w = 0, h = 0;
            return vx::ParseSize(s, w, h) ? std::string()
                                          : std::string("expected WxH with sides from 64 to 8192");
        });

    std::string report;
    cli.add_option(
           "--report", report,
           "write a balance report of the races (FILE.md Markdown or FILE.csv) and its chart (FILE.png)")
        ->check([](const std::string& s) {
            // The report is written when the run ends, so a name that cannot work is refused here
            // rather than after a long run.
            const std::filesystem::path p(s);
            if (!RaceReport::IsReportFile(p))
                return std::string("expected a file name ending in .md or .csv");
            std::error_code ec;
            // A bare name such as "out.md" has an empty parent path and needs no folder test. With
            // `ec` a failing lookup counts as "not a folder" instead of throwing.
            if (!p.parent_path().empty() && !std::filesystem::is_directory(p.parent_path(), ec))
                return "no folder " + p.parent_path().string() + " to write the report into";
            if (std::filesystem::is_directory(p, ec)) return s + " is a folder";
            return std::string();
        });

    auto* prefs = cli.add_subcommand("prefs", "read and edit the saved progress in --data-dir");
    std::vector<std::string> prefsArgs;
    prefs->add_option("args", prefsArgs, "list | get KEY | set KEY VALUE | delete KEY")->required();
    prefs->fallthrough();  // --data-dir may also follow the command

    try {
        // Help and version requests are thrown as subclasses of ParseError, so their handlers must
        // stand before the general one, or asking for help would return 2 as an error.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "vexalune: " << e.what() << "\n" << cli.help();
        return 2;
    }
    if (*prefs) return vx::RunPrefs(o.dataDir, prefsArgs);
    // No output flag may write over the saved progress.
    const std::filesystem::path dataDir =
        o.dataDir.empty() ? vx::DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::vector<std::pair<const char*, std::string>> outputs = {{"--screenshot", o.screenshot},
                                                                {"--trace", o.trace}};
    if (!report.empty()) {
        outputs.emplace_back("--report", report);
        // A report makes two files: "out.md" also brings "out.png", and either could hit the saved
        // progress.
        outputs.emplace_back("--report", BalanceReport::ChartFile(report).string());
    }
    for (const auto& [flag, file] : outputs) {
        if (std::string why = vx::OutputOverwritesSave(file, dataDir); !why.empty()) {
            std::cerr << "vexalune: " << flag << ": " << why << "\n";
            return 2;
        }
    }
    if (!size.empty()) vx::ParseSize(size, o.width, o.height);
    if (o.autoplay) vx::Autopilot::Install();
    if (!report.empty()) BalanceReport::Install(report);
    return -1;
}
