#pragma once
#include "platform/tween/TweenManager.h"
#include "tests/EngineFixture.h"

namespace vxtest {

/// An empty scene and no tweens around each test; Frames() runs frames of Dt.
class TweenFixture : public EngineTest {
protected:
    /// Frames of 1/64 s add up exactly in floats, so cycle ends fall on known frames.
    static constexpr double Dt = 1.0 / 64;

    void SetUp() override {
        EngineTest::SetUp();
        vx::TweenManager::Get().KillAll();
    }
    void TearDown() override {
        vx::TweenManager::Get().KillAll();
        EngineTest::TearDown();
    }
    static void Frames(int n) { Step(n, Dt); }
};

}  // namespace vxtest
