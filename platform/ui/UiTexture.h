#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/GpuResource.h"

namespace vx {

/// Pixels the UI samples: the sprite atlas (RGBA8) or a font's glyph atlas (one coverage byte a pixel).
/// The renderer uploads it on first use and again whenever `revision` changes (a growing glyph atlas).
class UiTexture {
public:
    int width = 0;
    int height = 0;
    int channels = 4;  ///< 4: RGBA8 rows top first; 1: coverage (drawn as white with that alpha)
    std::vector<uint8_t> pixels;
    uint32_t revision = 0;  ///< bump after changing pixels
    std::string path;       ///< for logs
    GpuSlot gpu;
};

}  // namespace vx
