// Helpers shared by the fuzz programs in this folder: a quiet log, a scratch asset folder, file writes.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"

namespace vxfuzz {

/// The input as text (it may hold any bytes, NULs included).
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Turns the console log off: content errors are the expected outcome of almost every input.
inline void Quiet() {
    setenv("VX_HEADLESS", "1", 1);
    vx::Log::SetConsole(false);
}

/// A fresh folder for this process, in memory where the system has /dev/shm (writes there cost no disk),
/// removed when the program exits.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path s_dir = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::filesystem::path dir = base / ("vx-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(Scratch(), e);
        });
        return dir;
    }();
    return s_dir;
}

/// Writes `bytes` to `file`, making its folders.
inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

/// The start of a program that reads what it writes into an empty scratch asset folder: quiet, and the
/// asset store rooted there.
inline void StartInScratchAssets() {
    Quiet();
    vx::AssetStore::Get().SetRoot(Scratch() / "assets");
}

/// A copy of the shipped assets in the scratch folder (made once), for loaders that read by path.
inline std::filesystem::path CopiedAssets(const std::filesystem::path& shipped) {
    const std::filesystem::path dir = Scratch() / "assets";
    if (!std::filesystem::exists(dir))
        std::filesystem::copy(shipped, dir, std::filesystem::copy_options::recursive);
    return dir;
}

}  // namespace vxfuzz
