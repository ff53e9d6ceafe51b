#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace vx {

/// Slots in blocks that never move or shrink (the tween records): an element keeps its address and its
/// buffers' capacity while the slot is free, so a steady frame that makes and ends tweens allocates nothing.
/// The lowest free slot is handed out first. Main thread only.
template <class T>
class TweenPool {
public:
    static constexpr uint32_t BlockSize = 256;

    /// A free slot (the pool grows by a block when none is left); its element holds what the last user left.
    uint32_t Acquire() {
        if (_free.empty()) Grow();
        const uint32_t i = _free.back();
        _free.pop_back();
        return i;
    }
    /// Gives slot `i` back; the element is not reset.
    void Release(uint32_t i) { _free.push_back(i); }
    /// Element of slot `i` (below Capacity()).
    T& operator[](uint32_t i) { return _blocks[i / BlockSize][i % BlockSize]; }
    const T& operator[](uint32_t i) const { return _blocks[i / BlockSize][i % BlockSize]; }
    /// Slots ever made.
    uint32_t Capacity() const { return static_cast<uint32_t>(_blocks.size()) * BlockSize; }

private:
    void Grow() {
        const uint32_t base = Capacity();
        _blocks.push_back(std::make_unique<T[]>(BlockSize));
        _free.reserve(Capacity());
        for (uint32_t i = BlockSize; i-- > 0;) _free.push_back(base + i);  // lowest slot on top
    }

    std::vector<std::unique_ptr<T[]>> _blocks;
    std::vector<uint32_t> _free;
};

}  // namespace vx
