/*
 * Checks that each vibration call raises the static call count, logs one Info line and writes one
 * trace event.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/sdk/VibrationBridge.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"

namespace {

TEST(VibrationBridge, EachCallIsLoggedAndTracedWithItsArguments) {
    vxtest::TempDir dir{"vx_vibrate"};
    const auto file = dir / "t.jsonl";
    ASSERT_TRUE(vx::Trace::Open(file.string()));
    vx::LogCapture log;
    // Other calls in the same process may have raised the count already, so only the difference is
    // checked.
    const int before = vx::VibrationBridge::CallCount();
    const vx::VibrationBridge bridge;
    bridge.StartShock(40, 1);
    vx::VibrationBridge::DeviceVibrate();
    // Closed before the file is read back.
    vx::Trace::Close();
    EXPECT_EQ(vx::VibrationBridge::CallCount(), before + 2);
    EXPECT_EQ(log.Count(vx::LogLevel::Info, "StartShock(40, 1)"), 1);
    EXPECT_EQ(log.Count(vx::LogLevel::Info, "device vibration"), 1);
    const auto vibrations = vxtest::TraceReader(file).Of("vibrate");
    ASSERT_EQ(vibrations.size(), 2u);
    EXPECT_EQ(vibrations[0]["args"], nlohmann::json::array({40, 1}));
    // A call without arguments is traced with an empty array.
    EXPECT_EQ(vibrations[1]["args"], nlohmann::json::array());
}

}  // namespace
