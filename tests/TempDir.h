#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vxtest {

/// A temporary folder name for this test in this process, so that test runs side by side never share one.
inline std::filesystem::path UniqueTempDir(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = info ? info->name() : "none";
    return std::filesystem::temp_directory_path() / (prefix + "_" + test + "_" + std::to_string(::getpid()));
}

}  // namespace vxtest
