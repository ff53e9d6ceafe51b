#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/RenderStats.h"

namespace vx {

class Camera;
class RenderTexture;
class UiDrawList;

/// What goes over the screen after the 3D cameras: a UI draw list its owner keeps alive until the next
/// build, and the stamp of that build (render textures shown in it carry the same stamp).
struct UiOverlay {
    const UiDrawList* list = nullptr;
    uint32_t build = 0;
};

/// Draws the scene with GLES 3.0 into the current context: every active camera, those with a target
/// texture first, then the screen cameras by depth. Needs a current context between Init and Shutdown;
/// the window and the offscreen backend provide one. Main thread only.
class SceneRenderer {
public:
    static SceneRenderer& Get();
    /// Where each frame's UI comes from: the UI system hands its draw list over through this once it is
    /// made. Without a source nothing is drawn over the 3D frame and no camera that draws only when shown
    /// draws.
    using UiSource = std::function<UiOverlay()>;
    static void SetUiSource(UiSource source);

    /// Prepares device objects in the current context; false with a reason when it is not GLES 3.
    bool Init(std::string& error);
    /// Frees device objects (the context must still be current).
    void Shutdown();
    bool Ready() const;

    /// Draws a frame into framebuffer `framebuffer` (0: the window) of `width` x `height` pixels: the
    /// plan below, then the UI over the screen.
    void Render(uint32_t framebuffer, int width, int height);
    /// CPU half of a frame, no context needed (Render calls it; headless tests may too): has the UI source
    /// build its draw list and lists the cameras Render draws, in order. A camera that draws only when shown
    /// is left out unless a visible raw image of this UI build shows its target texture; SkippedCameras()
    /// counts those.
    std::span<Camera* const> PlanFrame();
    /// Cameras the last PlanFrame left out.
    int SkippedCameras() const;
    /// Reads a framebuffer as RGBA rows, top row first, alpha forced opaque.
    void ReadPixels(uint32_t framebuffer, int width, int height, std::vector<uint8_t>& rgba) const;
    /// Reads what a camera drew into `texture` (empty when it was never drawn).
    void ReadPixels(const RenderTexture& texture, std::vector<uint8_t>& rgba) const;
    /// Waits until the device finished the frame (benchmarks).
    void Finish() const;

    /// Counters of the last Render.
    const RenderStats& Stats() const;

    ~SceneRenderer();

private:
    SceneRenderer();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace vx
