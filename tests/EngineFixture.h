#pragma once
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Frame.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Timers.h"
#include "platform/tween/TweenManager.h"

namespace vxtest {

/// A fresh, empty scene for each test, torn down afterwards; Step() runs frames of 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        vx::Engine::Get().Reset();
        vx::Timers::Get().Reset();
        vx::TweenManager::Get().KillAll();
        vx::Time::Reset();
        vx::Random::Seed(1);
    }
    static void Step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) vx::Frame::Get().Run(dt);
    }
    static vx::SceneObject* Make(const char* name, vx::Transform* parent = nullptr) {
        return vx::Engine::Get().CreateObject(name, parent);
    }
};

}  // namespace vxtest
