/*
 * Gives animation tests an engine scene whose asset store points at a temporary folder, plus a
 * component that records the animation events its object receives. A test writes its JSON assets
 * under that folder and then loads them through the redirected store. The clip and controller
 * caches are cleared on both sides of each test, so an asset cached from one folder cannot stand
 * in for a file of the same name in another.
 */
#pragma once
#include <gtest/gtest.h>

#include "tests/TempDir.h"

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
        // The name is copied because a string_view does not own its characters and the record
        // outlives the call.
        got.push_back({std::string(name), arg});
        // Runs after the push, so an action that calls Count already sees this event.
        if (onEvent) onEvent(name);
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const Got& g : got) n += g.name == name ? 1 : 0;
        return n;
    }
};

/// An empty scene with its own asset folder, so each test writes the clips and controllers it loads.
class AnimTest : public vxtest::EngineTest {
protected:
    std::filesystem::path dir;
    std::filesystem::path oldRoot;
    void SetUp() override {
        EngineTest::SetUp();
        // Kept so TearDown can restore it for later tests.
        oldRoot = vx::AssetStore::Get().Root();
        dir = vxtest::UniqueTempDir("vx_anim");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        vx::AssetStore::Get().SetRoot(dir);
        vx::AnimationClip::ClearCache();
        vx::AnimatorController::ClearCache();
    }
    void TearDown() override {
        EngineTest::TearDown();
        vx::AnimationClip::ClearCache();
        vx::AnimatorController::ClearCache();
        vx::AssetStore::Get().SetRoot(oldRoot);
        std::filesystem::remove_all(dir);
    }
    /// Writes assets/<path>.json.
    void Write(const std::string& path, const std::string& json) {
        // `path` has no extension: "clips/run" becomes dir/clips/run.json.
        const std::filesystem::path file = dir / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
};

}  // namespace animtest
