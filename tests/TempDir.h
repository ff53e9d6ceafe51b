#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace vxtest {

/// A fresh empty folder under the system's temporary folder, named after the running test and process so
/// that test runs side by side never share one; removed with everything in it afterwards.
class TempDir {
public:
    /// Makes the folder; `prefix` starts its name.
    explicit TempDir(const std::string& prefix = "vx_test") {
        static std::atomic<int> s_counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
        std::replace(test.begin(), test.end(), '/', '_');  // parameterized tests are named Suite/Name/3
        _path = std::filesystem::temp_directory_path() /
                (prefix + "_" + test + "_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter++));
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        if (_keepOnFailure && ::testing::Test::HasFailure()) return;
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// Leaves the folder in place when the test fails, so its files (a trace, a log) can be looked at.
    void KeepOnFailure() { _keepOnFailure = true; }
    /// The folder.
    const std::filesystem::path& Path() const { return _path; }
    operator const std::filesystem::path&() const { return _path; }
    /// A path inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return _path / rel; }
    /// The folder as text, for command lines.
    std::string string() const { return _path.string(); }

private:
    std::filesystem::path _path;
    bool _keepOnFailure = false;
};

}  // namespace vxtest
