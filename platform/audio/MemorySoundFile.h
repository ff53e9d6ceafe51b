// Private to vx_platform.
#pragma once
#include <sndfile.h>

#include <cstddef>
#include <cstdint>

namespace vx {

/// A sound file read by the decoder straight from bytes in memory, so decoding never touches the disk.
class MemorySoundFile {
public:
    /// Opens `size` bytes at `data` (which must outlive this); Valid() tells whether it worked.
    MemorySoundFile(const uint8_t* data, size_t size);
    /// Closes the decoder.
    ~MemorySoundFile();
    MemorySoundFile(const MemorySoundFile&) = delete;
    MemorySoundFile& operator=(const MemorySoundFile&) = delete;

    /// True when the bytes hold a sound file the decoder understands.
    bool Valid() const { return _file != nullptr; }
    /// Info().frames of a file whose length the decoder does not know (one cut short after its headers).
    static constexpr sf_count_t UnknownFrames = -1;
    /// The decoder's view of the file (frames, UnknownFrames when not known; channels, rate).
    const SF_INFO& Info() const { return _info; }
    /// Reads up to `frames` frames of 16-bit interleaved samples into `out`; frames read (0 at the end).
    int64_t Read(int16_t* out, int64_t frames);
    /// Back to the first frame; false when the decoder cannot seek.
    bool Rewind();
    /// The decoder's last error text.
    const char* Error() const;

private:
    static sf_count_t Length(void* self);
    static sf_count_t Seek(sf_count_t offset, int whence, void* self);
    static sf_count_t ReadBytes(void* ptr, sf_count_t count, void* self);
    static sf_count_t Tell(void* self);
    const uint8_t* _data;
    sf_count_t _size;
    sf_count_t _at = 0;
    SF_INFO _info{};
    SNDFILE* _file = nullptr;
};

}  // namespace vx
