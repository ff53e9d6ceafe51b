#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vx {

/// Writes frames as PNG files.
class Screenshot {
public:
    /// Writes RGBA rows (top row first) to `file`; false with a reason when the file cannot be written.
    static bool WritePng(const std::filesystem::path& file, int width, int height,
                         const std::vector<uint8_t>& rgba, std::string& error);
    /// A new file name for a screenshot in `dir`: "screenshot-YYYYMMDD-HHMMSS[-N].png".
    static std::filesystem::path NextFile(const std::filesystem::path& dir);
};

}  // namespace vx
