#include "platform/audio/AudioFile.h"

#include <sndfile.h>

namespace vx {

bool AudioFile::Write(const std::filesystem::path& file, std::span<const float> samples, int channels,
                      int sampleRate, std::string& error, double quality) {
    if (channels < 1 || sampleRate <= 0) {
        error = "bad channel count or sample rate";
        return false;
    }
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    const bool ogg = file.extension() == ".ogg";
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        error = std::string("cannot write ") + file.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    if (ogg) sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const sf_count_t wrote = sf_writef_float(f, samples.data(), frames);
    if (wrote != frames) error = std::string("short write to ") + file.string() + ": " + sf_strerror(f);
    sf_close(f);
    return wrote == frames;
}

bool AudioFile::Read(const std::filesystem::path& file, Pcm& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) {
        error = std::string("cannot read ") + file.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    sf_command(f, SFC_SET_CLIPPING, nullptr,
               SF_TRUE);  // float files keep their level, as the game plays them
    out.channels = info.channels;
    out.sampleRate = info.samplerate;
    out.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_short(f, out.samples.data(), info.frames);
    sf_close(f);
    if (got < 0) {
        error = std::string("cannot decode ") + file.string();
        return false;
    }
    out.samples.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
    return true;
}

}  // namespace vx
