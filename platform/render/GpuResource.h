#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

namespace vx {

/// What the renderer keeps on the graphics device for one mesh, texture or render texture. Data classes
/// hold it in a GpuSlot; copies of the data start without one, and it goes with its owner.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

/// Owner-side slot for a GpuResource plus a process-unique id (for sort keys). Copying yields an empty
/// slot with a new id: a copy is new data the device has never seen.
class GpuSlot {
public:
    GpuSlot() : _id(NextId()) {}
    GpuSlot(const GpuSlot&) : _id(NextId()) {}
    GpuSlot& operator=(const GpuSlot&) {
        resource.reset();
        _id = NextId();
        return *this;
    }
    GpuSlot(GpuSlot&& o) noexcept : resource(std::move(o.resource)), _id(o._id) { o._id = NextId(); }
    GpuSlot& operator=(GpuSlot&& o) noexcept {
        resource = std::move(o.resource);
        _id = o._id;
        o._id = NextId();
        return *this;
    }
    /// Unique id of the data this slot belongs to.
    uint32_t Id() const { return _id; }
    /// Device data, created by the renderer on first use; null before.
    mutable std::unique_ptr<GpuResource> resource;

private:
    static uint32_t NextId() {
        static std::atomic<uint32_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    uint32_t _id;
};

}  // namespace vx
