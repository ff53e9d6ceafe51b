/*
 * Scans include lines so that third-party headers stay behind specially marked platform headers.
 * Headers under platform are split into private and public by their first line; the public ones
 * and the files of the game folders are then read line by line, and each include of a library or
 * private header is reported. One test scans the real tree, the other a small tree with known
 * breaks. The scan is plain text matching without a preprocessor, so an include in an inactive #if
 * branch counts too.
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

// Folders are scanned in this order, which also fixes the order of the report after the platform
// headers.
const std::vector<std::string> s_gameFolders = {"race", "track", "data", "ui", "audio", "services"};

// Angle-bracket includes of the libraries the engine hides (glm and the standard library are fine).
bool IsThirdParty(const std::string& header) {
    // The two raw strings join into one pattern that is matched from the start of the name as
    // written. "SDL.h" matches through "SDL" and "GLES3/gl3.h" through "GLES", while "glm/glm.hpp"
    // matches nothing.
    static const std::regex library(
        R"(^(nlohmann/|spdlog/|fmt/|bullet/|BulletCollision/|BulletDynamics/|LinearMath/|SDL|GLES|EGL/|)"
        R"(sqlite3|ft2build|freetype|AL/|sndfile|stb_|CLI/).*)");
    // Tested on the file name alone, so a bt header is caught whatever folder stands before it in
    // the include.
    static const std::regex bulletHeader(R"(^bt[A-Za-z0-9_]*\.h$)");
    const std::string name = fs::path(header).filename().string();
    return std::regex_match(header, library) || std::regex_match(name, bulletHeader);
}

// Only the first line counts, and text may follow the mark. An empty or unreadable file gives an
// empty line and so is treated as public, which means it gets checked.
bool IsPrivate(const fs::path& file) {
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    return first.starts_with(PrivateMark);
}

// A folder that does not exist gives an empty list, not an error.
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::set<std::string>& extensions) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && extensions.count(e.path().extension().string())) out.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Every broken include under `root`, as "path:line: reason".
std::vector<std::string> Violations(const fs::path& root, const std::set<std::string>& exempt) {
    // Both patterns allow blanks around the "#" and capture the name between the delimiters. The
    // second needs the longer raw string delimiter because it contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    static const std::regex angle(R"(^\s*#\s*include\s*<([^>]+)>)");
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    // Stored relative to the root with forward slashes, such as "platform/render/Gl.h", the same
    // form in which quoted includes name them.
    std::set<std::string> privateHeaders;
    std::vector<fs::path> publicHeaders;
    // Only .h files are collected here, so platform sources are not checked. Private headers go
    // into the set for lookup and are not scanned themselves, which is what lets them include
    // libraries.
    for (const fs::path& h : FilesUnder(root / "platform", {".h"})) {
        if (IsPrivate(h))
            privateHeaders.insert(h.lexically_relative(root).generic_string());
        else
            publicHeaders.push_back(h);
    }
    std::vector<fs::path> files = publicHeaders;
    for (const std::string& folder : s_gameFolders)
        for (const fs::path& f : FilesUnder(root / folder, {".h", ".cpp", ".inc"})) files.push_back(f);

    std::vector<std::string> out;
    for (const fs::path& f : files) {
        const std::string rel = f.lexically_relative(root).generic_string();
        // Exemptions are compared with the path relative to the root, and an exempt file is
        // skipped whole.
        if (exempt.count(rel)) continue;
        std::ifstream in(f);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // A cheap filter that spares most lines the two regular expressions.
            if (line.find("include") == std::string::npos) continue;
            std::smatch m;
            if (std::regex_search(line, m, angle) && IsThirdParty(m[1]))
                out.push_back(rel + ":" + std::to_string(n) + ": library header <" + m[1].str() + ">");
            else if (std::regex_search(line, m, quoted) && privateHeaders.count(m[1]))
                out.push_back(rel + ":" + std::to_string(n) + ": private header \"" + m[1].str() + "\"");
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(HeaderHygiene, LibrariesStayBehindPrivatePlatformHeaders) {
    const fs::path root = fs::path(VX_TEST_DIR).parent_path();
    // FilesUnder returns nothing for a missing folder, so with a wrong root the scan would find no
    // files and the test would pass without checking anything.
    ASSERT_TRUE(fs::is_directory(root / "platform")) << root;
    const std::vector<std::string> bad = Violations(root, s_exempt);
    EXPECT_TRUE(bad.empty()) << "only headers whose first line is \"" << PrivateMark
                             << "\" may include library headers, and no game file includes them:\n"
                             << Joined(bad);
}

TEST(HeaderHygiene, EachKindOfBrokenIncludeIsNamedWithFileAndLine) {
    vxtest::TempDir dir;
    // Creates the parent folders first, then writes through a temporary stream that closes at
    // once, so the scan reads complete files.
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((dir.Path() / rel).parent_path());
        std::ofstream(dir.Path() / rel) << text;
    };
    // Includes a GL header but must not be reported, since its first line carries the mark.
    write("platform/render/Gl.h",
          "// Private to vx_platform. GL for the renderer.\n#pragma once\n#include <GLES3/gl3.h>\n");
    write("platform/core/Clean.h", "#pragma once\n#include <glm/glm.hpp>\n#include <vector>\n");
    write("platform/core/Leaky.h", "#pragma once\n\n#include <nlohmann/json_fwd.hpp>\n");
    write("platform/physics/Body.h", "#pragma once\n#include <btBulletDynamicsCommon.h>\n");
    write("platform/render/UsesGl.h", "#pragma once\n#include \"platform/render/Gl.h\"\n");
    write("platform/render/Gl.cpp", "#include <GLES3/gl3.h>\n");  // sources may
    write("race/Racer.cpp", "#include \"platform/core/Clean.h\"\n#include <SDL.h>\n");
    write("ui/Panel.h", "#pragma once\n#include \"platform/render/Gl.h\"\n");
    write("audio/Mixer.inc", "#include <AL/al.h>\n");
    // The blanks before and after "#" are legal in C++ and must not hide the include.
    write("services/Store.cpp", "  #  include <sqlite3.h>\n");
    write("tools/Gen.cpp", "#include <nlohmann/json.hpp>\n");  // tools are not checked

    const std::vector<std::string> bad = Violations(dir.Path(), {});
    // Platform headers come first in sorted order, then the game folders in the order of
    // s_gameFolders, which is why "ui" stands before "audio".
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
    // With each offender exempt nothing may remain, which also shows that the unlisted files were
    // not merely hidden among the others.
    EXPECT_TRUE(Violations(dir.Path(),
                           {"platform/core/Leaky.h", "platform/physics/Body.h", "platform/render/UsesGl.h",
                            "race/Racer.cpp", "ui/Panel.h", "audio/Mixer.inc", "services/Store.cpp"})
                    .empty());
}

}  // namespace
