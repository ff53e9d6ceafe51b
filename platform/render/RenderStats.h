#pragma once

namespace vx {

/// Counters of the last rendered frame.
struct RenderStats {
    int cameras = 0;
    int camerasSkipped = 0;  ///< preview cameras left out because nothing visible showed their texture
    int drawCalls = 0;
    int triangles = 0;
    int items = 0;       ///< things drawn (a batch draws several)
    int culled = 0;      ///< renderers outside every view
    double buildMs = 0;  ///< CPU time gathering, culling, sorting and filling buffers (our side)
    double cpuMs = 0;    ///< CPU time of the whole Render call: buildMs plus the GL calls (with a software
                         ///< rasterizer this includes its vertex processing)
};

}  // namespace vx
