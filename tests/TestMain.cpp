#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsLayers.h"

int main(int argc, char** argv) {
    vx::Log::SetConsole(false);
    // The shipped layer settings, read once at start as the game does, before any test points the asset
    // store at a folder of its own (where their absence would be a content error inside that test).
    (void)vx::PhysicsLayers::Get();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
