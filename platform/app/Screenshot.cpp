/*
 * Checks a pixel buffer and hands it to stb_image_write as a PNG, and picks a timestamped file
 * name that is not taken yet.
 */
#include "platform/app/Screenshot.h"

#include <stb_image_write.h>

#include <ctime>
#include <system_error>

namespace vx {

bool Screenshot::WritePng(const std::filesystem::path& file, int width, int height,
                          const std::vector<uint8_t>& rgba, std::string& error) {
    // The casts do the multiplication in size_t rather than int. A 540x960 frame needs 540 * 960 *
    // 4 = 2073600 bytes; a longer buffer passes too.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    std::error_code ec;
    // ec keeps create_directories from throwing; a folder that could not be made shows up as the
    // failed write below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::filesystem::path Screenshot::NextFile(const std::filesystem::path& dir) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path p = dir / (std::string("screenshot-") + stamp + ".png");
    // Shots within the same second share a stamp, so the second file gets "-2" and the third "-3".
    for (int n = 2; std::filesystem::exists(p); ++n)
        p = dir / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return p;
}

}  // namespace vx
