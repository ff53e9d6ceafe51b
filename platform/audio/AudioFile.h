#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vx {

/// Reading and writing sound files: Ogg Vorbis (".ogg") or 16-bit PCM WAV (".wav"), chosen by the file's
/// extension. For content tools and tests; the game loads clips through AudioClip.
class AudioFile {
public:
    /// Samples of one file, interleaved.
    struct Pcm {
        std::vector<int16_t> samples;  ///< frames x channels
        int channels = 0;
        int sampleRate = 0;
    };
    /// Writes interleaved float samples (-1..1) to `file`; Vorbis at `quality` 0..1. False with `error`
    /// set when it cannot be written.
    static bool Write(const std::filesystem::path& file, std::span<const float> samples, int channels,
                      int sampleRate, std::string& error, double quality = 0.4);
    /// Reads and decodes `file` whole; false with `error` set when it cannot be read or decoded.
    static bool Read(const std::filesystem::path& file, Pcm& out, std::string& error);
};

}  // namespace vx
