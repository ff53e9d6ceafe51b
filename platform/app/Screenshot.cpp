/*
 * Encodes RGBA pixels as PNG in memory, puts the result on disk in one step, and finds unused
 * names for new screenshots. WritePng checks the picture and the target first, lets stb encode
 * through Append into a byte vector, and passes that to WriteWhole. Nothing is written to disk
 * until encoding has succeeded.
 */
#include "platform/app/Screenshot.h"

#include <stb_image_write.h>

#include <cstdio>
#include <ctime>
#include <system_error>

namespace vx {
namespace {

// The encoder's write callback: it may be called several times for one picture, so each piece is
// added at the end of the vector passed as context.
void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

// The whole file or nothing: bytes go to a temporary next to the target, which replaces the target only
// once every byte is on disk, so a full disk never leaves a truncated picture under the asked-for name.
bool WriteWhole(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error) {
    std::filesystem::path tmp = file;
    // Appends to the full name, so "a.png" becomes "a.png.part". Staying in the same folder lets
    // the rename replace the target without copying across file systems.
    tmp += ".part";
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) {
        error = "cannot write " + file.string();
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // Closed even after a failed write, and its result counts too, since some write errors only
    // show at close.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(tmp, ec);
        error = "cannot write " + file.string() + " whole (disk full?)";
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace

bool Screenshot::WritePng(const std::filesystem::path& file, int width, int height,
                          const std::vector<uint8_t>& rgba, std::string& error) {
    // Widened to size_t before multiplying so that large sizes do not overflow int. A 540x960
    // picture needs 2,073,600 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    std::error_code ec;
    if (const auto st = std::filesystem::status(file, ec); !ec && std::filesystem::exists(st)) {
        // Never replace a folder, a device or a pipe with a picture.
        if (std::filesystem::is_directory(st)) {
            error = file.string() + " is a folder, not a file name";
            return false;
        }
        if (!std::filesystem::is_regular_file(st)) {
            error = file.string() + " is not a regular file";
            return false;
        }
    }
    // The error code is not looked at: if the folder cannot be made, opening the temporary fails
    // and gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(Append, &png, width, height, 4, rgba.data(), width * 4) || png.empty()) {
        error = "cannot encode the picture";
        return false;
    }
    return WriteWhole(file, png, error);
}

// Uses local time to the second. A second screenshot within the same second gets "-2", the next
// "-3". The name is only chosen, not reserved: no file is created here.
std::filesystem::path Screenshot::NextFile(const std::filesystem::path& dir) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path p = dir / (std::string("screenshot-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(p); ++n)
        p = dir / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return p;
}

}  // namespace vx
