#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/render/GpuResource.h"

namespace vx {

/// An image a camera draws into instead of the screen (RGBA 8 bits a channel, optional depth). Taken from
/// and returned to a pool; hold it as Ref<RenderTexture>, which reads as none once the pool frees it.
class RenderTexture : public Tracked {
public:
    RenderTexture(int width, int height, int depthBits);

    int Width() const { return _width; }
    int Height() const { return _height; }
    /// 0, 16 or 24.
    int DepthBits() const { return _depthBits; }
    std::string name;

    /// A texture of this size from the pool of temporaries (a released one when one fits, else a new one).
    static RenderTexture* GetTemporary(int width, int height, int depthBits = 0);
    /// Gives a temporary back to the pool; null or an unknown texture is ignored with a warning.
    static void ReleaseTemporary(RenderTexture* texture);
    /// Temporaries handed out and not yet released.
    static int TemporaryInUse();
    /// Released temporaries kept for reuse.
    static int TemporaryFree();
    /// Frees every temporary (tests, shutdown).
    static void ReleaseAllTemporaries();

    /// Device data and unique id.
    GpuSlot gpu;

    /// Notes that a visible raw image shows this texture in UI build `uiBuild` (render phase bookkeeping).
    void MarkShown(uint32_t uiBuild) const { _shownBuild = uiBuild; }
    /// The last UI build that showed this texture on screen (0: never).
    uint32_t ShownBuild() const { return _shownBuild; }

private:
    int _width, _height, _depthBits;
    mutable uint32_t _shownBuild = 0;
};

}  // namespace vx
