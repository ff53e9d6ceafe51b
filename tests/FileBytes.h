#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vxtest {

/// The whole content of file `p`, byte for byte; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Replaces the content of file `p` with `bytes`.
inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace vxtest
