#pragma once

namespace vx {

/// Counters of the last rendered frame.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int items = 0;   ///< things drawn (a batch draws several)
    int culled = 0;  ///< renderers outside every view
    double cpuMs = 0;  ///< time spent gathering, sorting and submitting (not waiting for the device)
};

}  // namespace vx
