/*
 * Gives a test a folder of its own for as long as the object lives, named after the process id and
 * a counter so that parallel test processes and several folders within one test do not collide.
 */
#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace vxtest {

/// A fresh empty folder under the system's temporary folder, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("vx-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // Process ids are reused, so a folder left by a run that crashed may carry the same name.
        // Here errors are ignored, while a failure to create the folder throws.
        std::filesystem::remove_all(_path, ec);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        // The error code keeps the removal from throwing, which a destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace vxtest
