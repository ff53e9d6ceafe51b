#pragma once
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Random.h"
#include "platform/core/RunState.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/tween/TweenManager.h"

namespace vxtest {

/// The one way a test starts from a fresh engine: no objects, timers or tweens, the clocks at zero,
/// randomness seeded with 1, and the run's own state (loaded settings, values cached from the save, ad
/// pacing) as at the start of the program, read again from the asset folder and store set then.
inline void FreshEngine() {
    vx::Engine::Get().Reset();
    vx::Timers::Get().Reset();
    vx::TweenManager::Get().KillAll();
    vx::Time::Reset();
    vx::RunState::StartAfresh();
    vx::Random::Seed(1);
}

/// A fresh, empty scene for each test, torn down afterwards; Step() runs frames of 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() { FreshEngine(); }
    static void Step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) vx::Frame::Get().Run(dt);
    }
    static vx::SceneObject* Make(const char* name, vx::Transform* parent = nullptr) {
        return vx::Engine::Get().CreateObject(name, parent);
    }
};

}  // namespace vxtest
