/*
 * Runs the game binary with bad and good arguments and checks what a script would see: exit code,
 * printed text and trace file. Bad values must be refused with a reason and the usage text, and
 * two headless runs with the same seed must write the same events. The trace comparison reads both
 * files back and ignores the wall-clock field.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ProcessRun.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

namespace {

using vxtest::RunGame;

class CommandLineTest : public ::testing::Test {
protected:
    vxtest::TempDir dir{"vx_cli"};
};

TEST_F(CommandLineTest, BadFlagsGiveOneLineReasonUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--fps 0", "--seconds -1", "--seconds nan", "--seconds inf",
                             "--seconds 1e999", "--races abc", "--input /no/such/file", "--size 540",
                             "--size 10x10", "--size 540x960x2", "--size -540x960"}) {
        const vxtest::ProcessRun r = RunGame(args);
        EXPECT_EQ(r.code, 2) << args;
        // Searching backwards from position 0 can match there alone, so this is a prefix test.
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
    auto ta = vxtest::TraceReader(a).Events(), tb = vxtest::TraceReader(b).Events();
    ASSERT_FALSE(ta.empty());
    EXPECT_EQ(ta.front()["ev"], "boot");
    EXPECT_EQ(ta.back()["ev"], "quit");
    // Two seconds at 60 frames each give 120; one frame of slack covers the boundary.
    EXPECT_NEAR(ta.back()["f"].get<int>(), 120, 1);
    bool sawScene = false;
    for (auto& l : ta) {
        for (const char* k : {"f", "t", "rt", "ev"}) ASSERT_TRUE(l.contains(k)) << l.dump();
        sawScene |= l["ev"] == "scene";
    }
    EXPECT_TRUE(sawScene);
    // Stops the test before the loop could index past the end of a shorter second trace.
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) {
        ta[i].erase("rt");
        tb[i].erase("rt");
        EXPECT_EQ(ta[i], tb[i]) << i;
    }
}

}  // namespace
