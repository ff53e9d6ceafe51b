// The browser build reads Ogg Vorbis, FLAC and Opus sound files but never writes them (the game writes
// only WAV: the sound capture of a headless run). The sound file library links the three encoders all the
// same, for writing; these stand-ins take the encoders' place, so their code and tables stay out of the
// download (about 0.2 MB compressed). Each refuses, so a write in one of those formats fails with the
// library's own error and writes nothing.
#include <cstddef>

extern "C" {

// Ogg Vorbis: every encoder set-up the library uses goes through this call. -130 is "not implemented".
int vorbis_encode_init_vbr(void* info, long channels, long rate, float quality) {
    (void)info, (void)channels, (void)rate, (void)quality;
    return -130;
}

// FLAC: no encoder is made, so the library's FLAC writer stops at its first step. The setters and the
// // rest are there for the linker; nothing reaches them without an encoder.
void* FLAC__stream_encoder_new(void) {
    return nullptr;
}
void FLAC__stream_encoder_delete(void* encoder) {
    (void)encoder;
}
int FLAC__stream_encoder_finish(void* encoder) {
    (void)encoder;
    return 0;
}
int FLAC__stream_encoder_init_stream(void* encoder, void* write, void* seek, void* tell, void* metadata,
                                     void* client) {
    (void)encoder, (void)write, (void)seek, (void)tell, (void)metadata, (void)client;
    return 1;  // "encoder error"
}
int FLAC__stream_encoder_process_interleaved(void* encoder, const int* buffer, unsigned samples) {
    (void)encoder, (void)buffer, (void)samples;
    return 0;
}
int FLAC__stream_encoder_set_bits_per_sample(void* encoder, unsigned value) {
    (void)encoder, (void)value;
    return 0;
}
int FLAC__stream_encoder_set_channels(void* encoder, unsigned value) {
    (void)encoder, (void)value;
    return 0;
}
int FLAC__stream_encoder_set_compression_level(void* encoder, unsigned value) {
    (void)encoder, (void)value;
    return 0;
}
int FLAC__stream_encoder_set_sample_rate(void* encoder, unsigned value) {
    (void)encoder, (void)value;
    return 0;
}
int FLAC__stream_encoder_set_metadata(void* encoder, void* metadata, unsigned count) {
    (void)encoder, (void)metadata, (void)count;
    return 0;
}
// Indexed by the init status the library gets back; every status reads the same here.
extern const char* const FLAC__StreamEncoderInitStatusString[] = {
    "no FLAC encoder in this build", "no FLAC encoder in this build", "no FLAC encoder in this build",
    "no FLAC encoder in this build", "no FLAC encoder in this build", "no FLAC encoder in this build",
    "no FLAC encoder in this build", "no FLAC encoder in this build", "no FLAC encoder in this build",
    "no FLAC encoder in this build", "no FLAC encoder in this build", "no FLAC encoder in this build",
    "no FLAC encoder in this build", "no FLAC encoder in this build"};

// Opus: no encoder is made (-5 is "not implemented").
void* opus_multistream_encoder_create(int rate, int channels, int streams, int coupled,
                                      const unsigned char* mapping, int application, int* error) {
    (void)rate, (void)channels, (void)streams, (void)coupled, (void)mapping, (void)application;
    if (error) *error = -5;
    return nullptr;
}
void* opus_multistream_surround_encoder_create(int rate, int channels, int family, int* streams, int* coupled,
                                               unsigned char* mapping, int application, int* error) {
    (void)rate, (void)channels, (void)family, (void)streams, (void)coupled, (void)mapping, (void)application;
    if (error) *error = -5;
    return nullptr;
}
int opus_multistream_encoder_ctl(void* encoder, int request, ...) {
    (void)encoder, (void)request;
    return -5;
}
void opus_multistream_encoder_destroy(void* encoder) {
    (void)encoder;
}
int opus_multistream_encode_float(void* encoder, const float* pcm, int frames, unsigned char* data, int max) {
    (void)encoder, (void)pcm, (void)frames, (void)data, (void)max;
    return -5;
}
int opus_multistream_encode(void* encoder, const short* pcm, int frames, unsigned char* data, int max) {
    (void)encoder, (void)pcm, (void)frames, (void)data, (void)max;
    return -5;
}
}
