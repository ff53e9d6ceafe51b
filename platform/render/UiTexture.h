#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/GpuResource.h"

namespace vx {

/// Pixels the UI samples: the sprite atlas (RGBA8) or a font's glyph atlas (one coverage byte a pixel).
/// The renderer uploads it on first use and again whenever `revision` changes (a growing glyph atlas).
/// Pixels read from a file may come from a loader that runs on the first Pixels(): a run that never draws
/// never decodes them.
class UiTexture {
public:
    int width = 0;
    int height = 0;
    int channels = 4;  ///< 4: RGBA8 rows top first; 1: coverage (drawn as white with that alpha)
    /// Empty until Pixels() while a loader is pending (mutable: the first const Pixels() fills it).
    mutable std::vector<uint8_t> pixels;
    uint32_t revision = 0;  ///< bump after changing pixels
    std::string path;       ///< for logs
    GpuSlot gpu;

    /// The pixels, filled by the pending loader first if there is one (it runs once, then is dropped).
    const std::vector<uint8_t>& Pixels() const {
        if (_loader) {
            const auto load = std::move(_loader);
            _loader = nullptr;
            load(pixels);
        }
        return pixels;
    }
    /// Sets the loader that fills `pixels` on the first Pixels(); main thread only.
    void SetLoader(std::function<void(std::vector<uint8_t>&)> load) {
        _loader = std::move(load);
        if (_loader) pixels.clear();
    }

private:
    mutable std::function<void(std::vector<uint8_t>&)> _loader;
};

}  // namespace vx
