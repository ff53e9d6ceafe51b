/*
 * Scans the source tree's include lines as text and fails when one crosses a boundary: library
 * headers leaking out of private platform headers, engine folders reaching sideways or up, or game
 * folders reaching up without a listed reason. Each rule has a function that takes a root folder
 * and returns readable violations. One test applies it to the real tree and another to a small
 * made-up tree whose violations are known exactly. The second kind matters because a scanner that
 * finds nothing would pass the first kind unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The first line that lets a platform header include library headers.
constexpr std::string_view PrivateMark = "// Private to vx_platform.";

// Headers let through although they break the rule: none (the log and the trace writer hide their libraries).
const std::set<std::string> s_exempt = {};

// Violations visits the folders in this order and reports in the same order, so the expected list
// in its test depends on it. LayerViolations uses the list merely to recognise a game header.
const std::vector<std::string> s_gameFolders = {"race", "track", "data", "ui", "audio", "services"};

// Angle-bracket includes of the libraries the engine hides (glm and the standard library are fine).
bool IsThirdParty(const std::string& header) {
    // regex_match must cover the whole header name, hence the closing `.*` after the prefixes. The
    // regexes are static so they are compiled once, not for each include.
    static const std::regex library(
        R"(^(nlohmann/|spdlog/|fmt/|bullet/|BulletCollision/|BulletDynamics/|LinearMath/|SDL|GLES|EGL/|)"
        R"(sqlite3|ft2build|freetype|AL/|sndfile|stb_|CLI/).*)");
    static const std::regex bulletHeader(R"(^bt[A-Za-z0-9_]*\.h$)");
    // Bullet's own headers are recognised by file name, so they are found with or without a
    // folder: btBulletDynamicsCommon.h matches here although no prefix above covers it.
    const std::string name = fs::path(header).filename().string();
    return std::regex_match(header, library) || std::regex_match(name, bulletHeader);
}

// The mark has to open the first line, though more text may follow it. An empty file or one that
// cannot be opened leaves `first` empty and counts as public, which puts it under the stricter
// rule.
bool IsPrivate(const fs::path& file) {
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    return first.starts_with(PrivateMark);
}

// `extensions` holds the dot as well, as in ".h", since that is what path::extension returns.
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::set<std::string>& extensions) {
    std::vector<fs::path> out;
    // A missing folder gives an empty list instead of an exception, so the small test trees can
    // leave folders out.
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && extensions.count(e.path().extension().string())) out.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps the reports stable and lets tests
    // compare them as whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Every broken include under `root`, as "path:line: reason".
std::vector<std::string> Violations(const fs::path& root, const std::set<std::string>& exempt) {
    // Capture 1 is the header's path. Spaces around the # are accepted, so an indented include is
    // found too.
    static const std::regex angle(R"(^\s*#\s*include\s*<([^>]+)>)");
    // The pattern contains a parenthesis followed by a quote, which would end a plain raw string
    // early; the `re` delimiter prevents that.
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::set<std::string> privateHeaders;
    std::vector<fs::path> publicHeaders;
    // A first pass sorts all platform headers into private and public, because an include can name
    // a header that comes later in the list. Sources under platform are not collected and may
    // include libraries freely.
    for (const fs::path& h : FilesUnder(root / "platform", {".h"})) {
        // Stored relative to the root with forward slashes, the form in which include lines name
        // them, so the lookup below is a plain string comparison.
        if (IsPrivate(h))
            privateHeaders.insert(h.lexically_relative(root).generic_string());
        else
            publicHeaders.push_back(h);
    }
    std::vector<fs::path> files = publicHeaders;
    // Game folders are checked in full, sources included, unlike the platform, where public
    // headers alone are checked.
    for (const std::string& folder : s_gameFolders)
        for (const fs::path& f : FilesUnder(root / folder, {".h", ".cpp", ".inc"})) files.push_back(f);

    std::vector<std::string> out;
    for (const fs::path& f : files) {
        const std::string rel = f.lexically_relative(root).generic_string();
        // An exemption covers the whole file, not a single include.
        if (exempt.count(rel)) continue;
        std::ifstream in(f);
        std::string line;
        // Lines count from 1, as editors show them.
        for (int n = 1; std::getline(in, line); ++n) {
            // A cheap text search that spares most lines the much slower regexes.
            if (line.find("include") == std::string::npos) continue;
            std::smatch m;
            // A line holds either form of include, so an allowed angle include falls through to
            // the second test and fails to match there.
            if (std::regex_search(line, m, angle) && IsThirdParty(m[1]))
                out.push_back(rel + ":" + std::to_string(n) + ": library header <" + m[1].str() + ">");
            else if (std::regex_search(line, m, quoted) && privateHeaders.count(m[1]))
                out.push_back(rel + ":" + std::to_string(n) + ": private header \"" + m[1].str() + "\"");
        }
    }
    return out;
}

// The engine's folders from the bottom up. A file in one may include its own folder and the levels below,
// never a folder of its own level or above, nor the game: the stack points one way, so a backend or a
// subsystem can be replaced from above without the layers under it noticing.
const std::vector<std::vector<std::string>> s_platformLevels = {
    {"core"},                                                         // objects, frame, time, trace, log
    {"assets"},                                                       // templates, component registry
    {"physics", "anim", "tween", "audio", "store", "sdk", "render"},  // subsystems, side by side
    {"ui", "vcam"},                                                   // built on render and tween
    {"app"},                                                          // main loop, backends, devices
};

// The level of a platform folder, or -1 when the order does not place it.
int LevelOf(const std::string& folder) {
    // The index is the level: core is 0, assets 1, the subsystems 2, ui and vcam 3, app 4. Folders
    // in one inner list share a level and so may not include each other.
    for (size_t i = 0; i < s_platformLevels.size(); ++i)
        for (const std::string& f : s_platformLevels[i])
            if (f == folder) return static_cast<int>(i);
    return -1;
}

// The first folder of a path ("platform/ui/Input.h" -> "platform"), and the one after it.
std::pair<std::string, std::string> FoldersOf(const std::string& rel) {
    // "platform/ui/Input.h" gives {"platform", "ui"}. "platform/Types.h" gives {"platform", ""},
    // because the last part of a path is the file and not a folder.
    const fs::path p(rel);
    auto it = p.begin();
    std::string first = it != p.end() ? (it++)->string() : std::string();
    // The std::next test is what keeps a file name from being taken for the second folder.
    std::string second = it != p.end() && std::next(it) != p.end() ? it->string() : std::string();
    return {first, second};
}

// A backend's files live in platform/<folder>/backends/<backend>/: everything else reaches them through the
// interface they implement, so a build can swap them for another backend's.
bool IsBackend(const std::string& rel) {
    return rel.find("/backends/") != std::string::npos;
}
// Returns the path up to and including the backend's name, or an empty string for a file outside
// any backend. Two files belong to the same backend when these strings are equal.
std::string BackendOf(const std::string& rel) {
    const size_t at = rel.find("/backends/");
    if (at == std::string::npos) return {};
    // 10 is the length of "/backends/", so the search starts at the backend's name:
    // "platform/app/backends/desktop/Sdl.h" is cut to "platform/app/backends/desktop".
    const size_t end = rel.find('/', at + 10);
    return rel.substr(0, end);
}

// Every include under root/platform against the layer order, as "path:line: reason".
std::vector<std::string> LayerViolations(const fs::path& root) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> out;
    // Sources are checked as well as headers here, since a dependency in a .cpp file ties the
    // layers together just as much.
    for (const fs::path& f : FilesUnder(root / "platform", {".h", ".cpp", ".inc"})) {
        const std::string rel = f.lexically_relative(root).generic_string();
        const std::string folder = FoldersOf(rel).second;
        const int level = LevelOf(folder);
        if (level < 0) {
            out.push_back(rel + ":1: platform/" + folder + " has no place in the layer order");
            continue;
        }
        std::ifstream in(f);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (line.find("include") == std::string::npos || !std::regex_search(line, m, quoted)) continue;
            const std::string header = m[1];
            const auto [top, to] = FoldersOf(header);
            const std::string where = rel + ":" + std::to_string(n) + ": ";
            // The first matching branch reports, so an include yields at most one message. The
            // backend test stands before the level test because a backend shares its folder with
            // ordinary files: platform/app/Window.cpp including a header from
            // platform/app/backends/desktop/ stays inside app and would pass on levels alone.
            if (std::find(s_gameFolders.begin(), s_gameFolders.end(), top) != s_gameFolders.end()) {
                out.push_back(where + "the engine includes the game \"" + header + "\"");
            } else if (IsBackend(header) && BackendOf(header) != BackendOf(rel)) {
                out.push_back(where + "only its own backend includes \"" + header + "\"");
            } else if (top == "platform" && to != folder) {
                // Reached for platform headers of another folder. Includes within the same folder,
                // and names outside both platform and the game folders, raise no message.
                const int other = LevelOf(to);
                // The unknown folder is reported at the include too, besides the report its own
                // files get above.
                if (other < 0)
                    out.push_back(where + "platform/" + to + " has no place in the layer order \"" + header +
                                  "\"");
                else if (other >= level)
                    out.push_back(where + "platform/" + folder + " includes \"" + header + "\" from " +
                                  (other == level ? "its own level" : "a level above it"));
            }
        }
    }
    return out;
}

// The game's folders from the bottom up. A file may include its own folder and the folders below it; an
// include of a folder above it closes a cycle between folders and fails, unless it is listed below.
const std::vector<std::string> s_gameOrder = {"data", "audio", "services", "track", "race", "ui"};

// An include of a folder above the file's own, kept on purpose.
struct UpwardInclude {
    // File and header are compared as exact strings, the file relative to the source root and the
    // header as written in the include line. Renaming either one means changing the entry.
    std::string file;
    std::string header;
    std::string reason;
};

// The upward includes that stay: each is a direct call the game's rules name. Anything that only tells
// others what happened raises an event instead (GameStage::PlayerFinished, Protagonist::CoinPicked).
const std::vector<UpwardInclude> s_allowedUpward = {
    {"services/ADSManager.cpp", "ui/QuickHint.h", "a video asked for and not ready shows the toast hint"},
    {"services/ADSManager.cpp", "ui/UIManager.h", "ads switched off hide the window manager's banner"},
    {"track/AIDecision.cpp", "race/GameStage.h", "a rival's decision reads the stage's racers and finish"},
    {"track/AIDecision.cpp", "race/PlayerBaseSetting.h", "a rival's decision reads the racers' tuning"},
    {"track/AIDecision.cpp", "race/Protagonist.h", "a rival's decision acts on its racer"},
    {"track/BoxKey.cpp", "race/GameStage.h", "the chest key is created under the stage"},
    {"track/CamerController.cpp", "race/PlayerBaseSetting.h", "the speed-up widens the view by the tuning"},
    {"track/CamerController.cpp", "race/Protagonist.h", "the camera follows the player's racer"},
    {"track/ColliderDestroy.cpp", "race/GameStage.h", "the break effect is created under the stage"},
    {"track/Springboard.cpp", "race/Protagonist.h", "a springboard springs the racer on it"},
    {"race/GameStage.cpp", "ui/GameResultView.h", "2 s after the player's finish the result screen opens"},
    {"race/GameStage.cpp", "ui/GameUIView.h", "the player's finish closes the race HUD"},
    {"race/GameStage.cpp", "ui/GiftView.h", "2 s after the finish the chest screen opens (keys full)"},
    {"race/GameStage.cpp", "ui/TutorialsView.h", "the race start opens the tutorial overlay"},
    {"race/GameStage.cpp", "ui/UIManager.h", "the stage opens and closes those windows"},
    {"race/Protagonist.cpp", "ui/GameUIView.h", "a bar cleared or a pole lost is told to the HUD"},
    {"race/Protagonist.cpp", "ui/TutorialsView.h", "the pole run starts and ends the tutorial"},
    {"race/Protagonist.cpp", "ui/UIManager.h", "the racer finds the HUD and overlay, and takes taps"},
};

// The position of a game folder in s_gameOrder, or -1.
int GameLevelOf(const std::string& folder) {
    // Folders outside the game, such as platform or app, give -1. That is lower than every game
    // folder, so including them counts as downward.
    const auto it = std::find(s_gameOrder.begin(), s_gameOrder.end(), folder);
    return it == s_gameOrder.end() ? -1 : static_cast<int>(it - s_gameOrder.begin());
}

// Every include between game folders against s_gameOrder that `allowed` does not list, as
// "path:line: reason", then every entry of `allowed` that no file includes any more.
std::vector<std::string> GameFolderViolations(const fs::path& root,
                                              const std::vector<UpwardInclude>& allowed) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    // Starts with every allowed pair and loses each one when its include is met; what remains at
    // the end is out of date.
    std::set<std::pair<std::string, std::string>> unused;
    for (const UpwardInclude& a : allowed) unused.insert({a.file, a.header});
    std::vector<std::string> out;
    for (const std::string& folder : s_gameOrder)
        for (const fs::path& f : FilesUnder(root / folder, {".h", ".cpp", ".inc"})) {
            const std::string rel = f.lexically_relative(root).generic_string();
            std::ifstream in(f);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (line.find("include") == std::string::npos || !std::regex_search(line, m, quoted))
                    continue;
                const std::string header = m[1];
                const std::string to = FoldersOf(header).first;
                const int other = GameLevelOf(to);
                // From track (3), an include of data (0) or platform (-1) stops here, while one of
                // race (4) goes on to the allowed list.
                if (other <= GameLevelOf(folder)) continue;  // its own folder, below it, or not the game
                // erase returns 1 the first time a pair is met. A second include of the same
                // header in the same file finds the pair already gone, so the full list is
                // searched before it is called a violation.
                if (unused.erase({rel, header}) ||
                    std::any_of(allowed.begin(), allowed.end(),
                                [&](const UpwardInclude& a) { return a.file == rel && a.header == header; }))
                    continue;
                out.push_back(rel + ":" + std::to_string(n) + ": " + folder + "/ includes \"" + header +
                              "\" from " + to + "/, a folder above it");
            }
        }
    // These come after all include violations, sorted by file and then header, and carry no line
    // number because there is no line to point to.
    for (const auto& [file, header] : unused)
        out.push_back(file + ": allowed to include \"" + header + "\" but no longer does");
    return out;
}

// Writes `text` to the file `rel` under `root`, making its folders.
void WriteTree(const fs::path& root, const std::string& rel, const std::string& text) {
    // Creates the missing parents first, since opening an ofstream does not make folders.
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
}

// One violation a line, for failure messages; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(HeaderHygiene, LibrariesStayBehindPrivatePlatformHeaders) {
    // The tests folder sits directly in the source root, so its parent is the tree to scan.
    const fs::path root = fs::path(VX_TEST_DIR).parent_path();
    // A wrong root would yield no files, hence no violations, and the test would pass without
    // checking anything.
    ASSERT_TRUE(fs::is_directory(root / "platform")) << root;
    const std::vector<std::string> bad = Violations(root, s_exempt);
    EXPECT_TRUE(bad.empty()) << "only headers whose first line is \"" << PrivateMark
                             << "\" may include library headers, and no game file includes them:\n"
                             << Joined(bad);
}

TEST(HeaderHygiene, PlatformFoldersIncludeOnlyTheLevelsBelowThem) {
    const fs::path root = fs::path(VX_TEST_DIR).parent_path();
    // Same guard as above: FilesUnder returns an empty list for a missing folder.
    ASSERT_TRUE(fs::is_directory(root / "platform")) << root;
    const std::vector<std::string> bad = LayerViolations(root);
    EXPECT_TRUE(bad.empty()) << "an engine folder includes only its own files and the levels below it:\n"
                             << Joined(bad);
}

TEST(HeaderHygiene, GameFoldersIncludeOnlyTheFoldersBelowThemOrAListedCall) {
    const fs::path root = fs::path(VX_TEST_DIR).parent_path();
    // Checks one game folder, enough to show that the root is the source tree.
    ASSERT_TRUE(fs::is_directory(root / "race")) << root;
    // An upward include needs a stated reason, so an entry with an empty one fails.
    for (const UpwardInclude& a : s_allowedUpward) EXPECT_FALSE(a.reason.empty()) << a.file;
    const std::vector<std::string> bad = GameFolderViolations(root, s_allowedUpward);
    EXPECT_TRUE(bad.empty()) << "a game folder includes its own files and the folders below it (in the order "
                                "data, audio, services, track, race, ui), or an include listed with its "
                                "reason in s_allowedUpward:\n"
                             << Joined(bad);
}

// Each made-up file mixes allowed and forbidden includes, so the test shows both what is reported
// and what is let through.
TEST(HeaderHygiene, EachIncludeAgainstTheGameFolderOrderIsNamedWithFileAndLine) {
    vxtest::TempDir dir;
    const auto write = [&](const std::string& rel, const std::string& text) {
        WriteTree(dir.Path(), rel, text);
    };
    write("data/Table.h", "#pragma once\n#include \"audio/Voice.h\"\n#include \"data/Row.h\"\n");
    write("audio/Voice.cpp", "#include \"data/Table.h\"\n#include \"race/InitScene.h\"\n");
    write("services/Ads.cpp", "#include \"ui/QuickHint.h\"\n#include \"ui/UIManager.h\"\n");
    // The downward include passes; the second line is indented on both sides of the # to check
    // that the pattern still finds it.
    write("track/Ramp.cpp", "#include \"services/Ads.h\"\n  #  include \"race/Racer.h\"\n");
    write("race/Stage.cpp",
          "#include \"track/Ramp.h\"\n#include \"platform/ui/Input.h\"\n#include \"ui/HudView.h\"\n");
    // ui is the highest game folder and app is not in the order, so neither line is reported.
    write("ui/HudView.cpp", "#include \"race/Stage.h\"\n#include \"app/App.h\"\n");
    write("tools/Gen.cpp", "#include \"ui/HudView.h\"\n");  // tools are not checked

    // The first entry lets one of the two ui includes of services/Ads.cpp through, leaving the
    // other reported. The second names a header that race/Stage.cpp does not include, to trigger
    // the stale-entry message.
    const std::vector<UpwardInclude> allowed = {
        {"services/Ads.cpp", "ui/QuickHint.h", "listed"},
        {"race/Stage.cpp", "ui/Gone.h", "no longer included"},
    };
    const std::vector<std::string> bad = GameFolderViolations(dir.Path(), allowed);
    // Follows s_gameOrder from data upward rather than the alphabet, with the stale entry last.
    const std::vector<std::string> expected = {
        "data/Table.h:2: data/ includes \"audio/Voice.h\" from audio/, a folder above it",
        "audio/Voice.cpp:2: audio/ includes \"race/InitScene.h\" from race/, a folder above it",
        "services/Ads.cpp:2: services/ includes \"ui/UIManager.h\" from ui/, a folder above it",
        "track/Ramp.cpp:2: track/ includes \"race/Racer.h\" from race/, a folder above it",
        "race/Stage.cpp:3: race/ includes \"ui/HudView.h\" from ui/, a folder above it",
        "race/Stage.cpp: allowed to include \"ui/Gone.h\" but no longer does",
    };
    EXPECT_EQ(bad, expected) << Joined(bad);
}

TEST(HeaderHygiene, EachIncludeAgainstTheLayerOrderIsNamedWithFileAndLine) {
    vxtest::TempDir dir;
    const auto write = [&](const std::string& rel, const std::string& text) {
        WriteTree(dir.Path(), rel, text);
    };
    write("platform/core/Engine.cpp",
          "#include \"platform/core/Engine.h\"\n#include <vector>\n#include \"platform/app/Trace.h\"\n");
    write("platform/core/Time.h", "#pragma once\n#include \"platform/assets/AssetStore.h\"\n");
    write("platform/assets/AssetStore.h", "#pragma once\n#include \"platform/core/Time.h\"\n");
    // audio and physics share level 2, so the first line is reported as a sideways include; assets
    // is level 1 and passes.
    write("platform/physics/World.cpp",
          "#include \"platform/audio/Clip.h\"\n#include \"platform/assets/A.h\"\n");
    write("platform/render/Ui.cpp", "// x\n  #  include \"platform/ui/UiSystem.h\"\n");
    write("platform/ui/Hub.h",
          "#pragma once\n#include \"platform/render/Gl.h\"\n#include \"platform/app/Input.h\"\n");
    write("platform/vcam/Blend.cpp", "#include \"platform/ui/Canvas.h\"\n");
    write("platform/app/App.cpp", "#include \"platform/ui/Input.h\"\n#include \"race/GameStage.h\"\n");
    // net is missing from the levels, which gives two reports: one here at the include and one for
    // platform/net/Http.h itself.
    write("platform/store/Kv.cpp", "#include \"platform/net/Http.h\"\n");
    write("platform/net/Http.h", "#pragma once\n");
    write("race/Racer.cpp", "#include \"platform/app/App.h\"\n");  // the game may include any level
    // Window.cpp lies in the same folder, app, but outside the backend, so the backend rule
    // reports it.
    write("platform/app/Window.cpp", "#include \"platform/app/backends/desktop/Sdl.h\"\n");
    // Including the desktop backend's own header passes; reaching from desktop into web does not.
    write("platform/app/backends/desktop/SdlWindow.cpp",
          "#include \"platform/app/backends/desktop/Sdl.h\"\n#include "
          "\"platform/app/backends/web/Canvas.h\"\n");

    const std::vector<std::string> bad = LayerViolations(dir.Path());
    // The platform tree is listed and sorted as a whole, so the order is by path and not by level.
    // Uppercase letters sort before lowercase ones, which puts Window.cpp ahead of the backends
    // folder.
    const std::vector<std::string> expected = {
        "platform/app/App.cpp:2: the engine includes the game \"race/GameStage.h\"",
        "platform/app/Window.cpp:1: only its own backend includes \"platform/app/backends/desktop/Sdl.h\"",
        "platform/app/backends/desktop/SdlWindow.cpp:2: only its own backend includes "
        "\"platform/app/backends/web/Canvas.h\"",
        "platform/core/Engine.cpp:3: platform/core includes \"platform/app/Trace.h\" from a level above it",
        "platform/core/Time.h:2: platform/core includes \"platform/assets/AssetStore.h\" from a level above "
        "it",
        "platform/net/Http.h:1: platform/net has no place in the layer order",
        "platform/physics/World.cpp:1: platform/physics includes \"platform/audio/Clip.h\" from its own "
        "level",
        "platform/render/Ui.cpp:2: platform/render includes \"platform/ui/UiSystem.h\" from a level above it",
        "platform/store/Kv.cpp:1: platform/net has no place in the layer order \"platform/net/Http.h\"",
        "platform/ui/Hub.h:3: platform/ui includes \"platform/app/Input.h\" from a level above it",
        "platform/vcam/Blend.cpp:1: platform/vcam includes \"platform/ui/Canvas.h\" from its own level",
    };
    EXPECT_EQ(bad, expected) << Joined(bad);
}

// Covers the library rule: a private header may include GL, a public header may include neither a
// library nor a private header, and game files are held to the same limits.
TEST(HeaderHygiene, EachKindOfBrokenIncludeIsNamedWithFileAndLine) {
    vxtest::TempDir dir;
    const auto write = [&](const std::string& rel, const std::string& text) {
        WriteTree(dir.Path(), rel, text);
    };
    // The mark on the first line makes this header private, so its GL include is not reported,
    // while the files that include it are.
    write("platform/render/Gl.h",
          "// Private to vx_platform. GL for the renderer.\n#pragma once\n#include <GLES3/gl3.h>\n");
    // glm and the standard library are not among the hidden libraries, so this public header
    // passes.
    write("platform/core/Clean.h", "#pragma once\n#include <glm/glm.hpp>\n#include <vector>\n");
    write("platform/core/Leaky.h", "#pragma once\n\n#include <nlohmann/json_fwd.hpp>\n");
    write("platform/physics/Body.h", "#pragma once\n#include <btBulletDynamicsCommon.h>\n");
    write("platform/render/UsesGl.h", "#pragma once\n#include \"platform/render/Gl.h\"\n");
    write("platform/render/Gl.cpp", "#include <GLES3/gl3.h>\n");  // sources may
    write("race/Racer.cpp", "#include \"platform/core/Clean.h\"\n#include <SDL.h>\n");
    write("ui/Panel.h", "#pragma once\n#include \"platform/render/Gl.h\"\n");
    // Shows that .inc files in the game folders are scanned as well.
    write("audio/Mixer.inc", "#include <AL/al.h>\n");
    write("services/Store.cpp", "  #  include <sqlite3.h>\n");
    write("tools/Gen.cpp", "#include <nlohmann/json.hpp>\n");  // tools are not checked

    const std::vector<std::string> bad = Violations(dir.Path(), {});
    // Platform headers come first, sorted by path, then the game folders in the order of
    // s_gameFolders: race, ui, audio, services.
    const std::vector<std::string> expected = {
        "platform/core/Leaky.h:3: library header <nlohmann/json_fwd.hpp>",
        "platform/physics/Body.h:2: library header <btBulletDynamicsCommon.h>",
        "platform/render/UsesGl.h:2: private header \"platform/render/Gl.h\"",
        "race/Racer.cpp:2: library header <SDL.h>",
        "ui/Panel.h:2: private header \"platform/render/Gl.h\"",
        "audio/Mixer.inc:1: library header <AL/al.h>",
        "services/Store.cpp:1: library header <sqlite3.h>",
    };
    EXPECT_EQ(bad, expected) << Joined(bad);
    // Exempting every file reported above must empty the list, which shows that exemptions are
    // matched by the same relative path the messages print.
    EXPECT_TRUE(Violations(dir.Path(),
                           {"platform/core/Leaky.h", "platform/physics/Body.h", "platform/render/UsesGl.h",
                            "race/Racer.cpp", "ui/Panel.h", "audio/Mixer.inc", "services/Store.cpp"})
                    .empty());
}

}  // namespace
