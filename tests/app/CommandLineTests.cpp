#include <gtest/gtest.h>

#include "TestPaths.h"

#include "tests/TempDir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

struct Result {
    int code;
    std::string out;
};

/// Runs the game binary with `args` (stderr folded into the output).
Result RunGame(const std::string& args) {
    const std::string cmd = std::string(VX_EXE) + " " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    const int status = pclose(pipe.release());
    return {WEXITSTATUS(status), out};
}

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& p) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class CommandLineTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = vxtest::UniqueTempDir("vx_cli");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(CommandLineTest, BadFlagsGiveOneLineReasonUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--fps 0", "--seconds -1", "--races abc", "--input /no/such/file",
                             "--size 540", "--size 10x10", "--size 540x960x2", "--size -540x960"}) {
        Result r = RunGame(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out.rfind("vexalune: ", 0), 0u) << args << ": " << r.out;
        EXPECT_NE(r.out.find("Usage:"), std::string::npos) << args;
    }
    EXPECT_EQ(RunGame("--help").code, 0);
    EXPECT_NE(RunGame("--version").out.find("vexalune "), std::string::npos);
}

TEST_F(CommandLineTest, HeadlessTraceHasFramesAndReplaysExactly) {
    const auto a = dir / "a.jsonl", b = dir / "b.jsonl";
    const std::string common = "--headless --seconds 2 --seed 7 --data-dir " + (dir / "data").string();
    ASSERT_EQ(RunGame(common + " --trace " + a.string()).code, 0);
    ASSERT_EQ(RunGame(common + " --trace " + b.string()).code, 0);
    auto ta = ReadTrace(a), tb = ReadTrace(b);
    ASSERT_FALSE(ta.empty());
    EXPECT_EQ(ta.front()["ev"], "boot");
    EXPECT_EQ(ta.back()["ev"], "quit");
    EXPECT_NEAR(ta.back()["f"].get<int>(), 120, 1);
    bool sawScene = false;
    for (auto& l : ta) {
        for (const char* k : {"f", "t", "rt", "ev"}) ASSERT_TRUE(l.contains(k)) << l.dump();
        sawScene |= l["ev"] == "scene";
    }
    EXPECT_TRUE(sawScene);
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) {
        ta[i].erase("rt");
        tb[i].erase("rt");
        EXPECT_EQ(ta[i], tb[i]) << i;
    }
}

}  // namespace
