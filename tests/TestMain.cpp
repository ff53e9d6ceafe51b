/*
 * Turns the log's console output off before GoogleTest runs the tests.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    vx::Log::SetConsole(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
