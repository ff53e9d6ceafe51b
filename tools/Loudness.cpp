// Measures a sound file as a listener would hear it: integrated loudness (LUFS, ITU-R BS.1770), the same
// through a phone's small speaker (400 Hz high-pass), the peak, and how many samples sit at full scale.
// Usage: Loudness <file.wav|file.ogg>...
#include "tools/Loudness.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: Loudness <sound file>...\n");
        return 2;
    }
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        SF_INFO info{};
        SNDFILE* f = sf_open(argv[a], SFM_READ, &info);
        if (!f) {
            std::fprintf(stderr, "Loudness: cannot read %s: %s\n", argv[a], sf_strerror(nullptr));
            status = 1;
            continue;
        }
        std::vector<float> s(static_cast<size_t>(info.frames * info.channels));
        sf_readf_float(f, s.data(), info.frames);
        // Whole 16-bit samples: a capture's full scale is 32767 (or -32768).
        std::vector<short> whole(s.size());
        sf_seek(f, 0, SEEK_SET);
        sf_readf_short(f, whole.data(), info.frames);
        sf_close(f);
        double peak = 0;
        long full = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<double>(s[i])));
            full += whole[i] >= 32767 || whole[i] <= -32767;
        }
        const double rate = info.samplerate;
        const double lufs = vxloud::Integrated(s, info.channels, rate);
        const double phone =
            vxloud::Integrated(vxloud::PhoneSpeaker(s, info.channels, rate), info.channels, rate);
        std::printf(
            "%s: %.1f s, integrated %.1f LUFS, through a 400 Hz high-pass %.1f LUFS, peak %.2f dBFS, "
            "%ld samples at full scale\n",
            argv[a], static_cast<double>(info.frames) / rate, lufs, phone, 20 * std::log10(peak), full);
    }
    return status;
}
