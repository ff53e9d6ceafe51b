#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Component.h"
#include "tests/AssetDirFixture.h"
#include "tests/EngineFixture.h"

namespace animtest {

/// Records every animation event its object receives; may run an action on each.
struct EventLog : vx::Component, vx::AnimationEventReceiver {
    struct Got {
        std::string name;
        vx::AnimationEventArg arg;
    };
    std::vector<Got> got;
    std::function<void(std::string_view)> onEvent;
    void OnAnimationEvent(std::string_view name, const vx::AnimationEventArg& arg) override {
        got.push_back({std::string(name), arg});
        if (onEvent) onEvent(name);
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const Got& g : got) n += g.name == name ? 1 : 0;
        return n;
    }
};

/// An empty scene with its own asset folder, so each test writes the clips and controllers it loads.
class AnimTest : public vxtest::AssetDirTest {
protected:
    AnimTest() : AssetDirTest("vx_anim") {}
    void SetUp() override {
        AssetDirTest::SetUp();
        vx::AnimationClip::ClearCache();
        vx::AnimatorController::ClearCache();
    }
    void TearDown() override {
        vx::AnimationClip::ClearCache();
        vx::AnimatorController::ClearCache();
        AssetDirTest::TearDown();
    }
    /// Writes assets/<path>.json.
    void Write(const std::string& path, const std::string& json) { WriteFile(path + ".json", json); }
};

}  // namespace animtest
