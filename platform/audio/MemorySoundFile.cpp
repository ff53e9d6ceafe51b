#include "platform/audio/MemorySoundFile.h"

#include <algorithm>
#include <cstring>

namespace vx {

MemorySoundFile::MemorySoundFile(const uint8_t* data, size_t size)
    : _data(data), _size(static_cast<sf_count_t>(size)) {
    SF_VIRTUAL_IO io{};
    io.get_filelen = &Length;
    io.seek = &Seek;
    io.read = &ReadBytes;
    io.write = nullptr;
    io.tell = &Tell;
    _file = sf_open_virtual(&io, SFM_READ, &_info, this);
    // Float sources (Vorbis) keep the level they were made at; a sample past full scale is clipped, not
    // wrapped. (Scaling them to the full 16-bit range would decode the whole file once more at every open
    // just to find its peak, and would undo the headroom the clips were made with.)
    if (_file) sf_command(_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A file cut short after its headers reports the largest count there is: its length is unknown, not
    // endless.
    if (_file && (_info.frames < 0 || _info.frames >= SF_COUNT_MAX)) _info.frames = UnknownFrames;
}

MemorySoundFile::~MemorySoundFile() {
    if (_file) sf_close(_file);
}

int64_t MemorySoundFile::Read(int16_t* out, int64_t frames) {
    return _file ? sf_readf_short(_file, out, frames) : 0;
}

bool MemorySoundFile::Rewind() {
    return _file && sf_seek(_file, 0, SEEK_SET) == 0;
}

const char* MemorySoundFile::Error() const {
    return sf_strerror(_file);
}

sf_count_t MemorySoundFile::Length(void* self) {
    return static_cast<MemorySoundFile*>(self)->_size;
}

sf_count_t MemorySoundFile::Seek(sf_count_t offset, int whence, void* self) {
    auto* f = static_cast<MemorySoundFile*>(self);
    sf_count_t to = offset;
    if (whence == SEEK_CUR) to = f->_at + offset;
    if (whence == SEEK_END) to = f->_size + offset;
    if (to < 0 || to > f->_size) return -1;
    f->_at = to;
    return to;
}

sf_count_t MemorySoundFile::ReadBytes(void* ptr, sf_count_t count, void* self) {
    auto* f = static_cast<MemorySoundFile*>(self);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, f->_size - f->_at);
    std::memcpy(ptr, f->_data + f->_at, static_cast<size_t>(n));
    f->_at += n;
    return n;
}

sf_count_t MemorySoundFile::Tell(void* self) {
    return static_cast<MemorySoundFile*>(self)->_at;
}

}  // namespace vx
