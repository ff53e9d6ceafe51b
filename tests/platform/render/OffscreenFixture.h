#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/RenderDriver.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "tests/EngineFixture.h"

namespace vxtest {

/// A fresh scene drawn into an offscreen GLES 3 frame of a fixed size; the test is skipped where no
/// surfaceless EGL context can be made. The context lives for the whole suite.
class OffscreenTest : public EngineTest {
protected:
    /// The frame is `width` x `height` pixels.
    OffscreenTest(int width, int height) : _width(width), _height(height) {}
    void SetUp() override {
        EngineTest::SetUp();
        vx::RenderSettings::Reset();
        vx::Screen::SetSize(_width, _height);
        std::string error;
        if (!vx::RenderDriver::Get().PrepareOffscreen(_width, _height, error))
            GTEST_SKIP() << "no surfaceless EGL context with GLES 3 here: " << error;
    }
    void TearDown() override {
        EngineTest::TearDown();
        vx::RenderSettings::Reset();
    }
    static void TearDownTestSuite() { vx::RenderDriver::Get().ReleaseOffscreen(); }

    /// Draws the scene and reads the frame back into Pixels().
    void Draw() {
        vx::SceneRenderer& r = vx::SceneRenderer::Get();
        const uint32_t fb = vx::RenderDriver::Get().OffscreenFramebuffer();
        r.Render(fb, _width, _height);
        r.ReadPixels(fb, _width, _height, _px);
    }
    /// The last drawn frame, RGBA8, top row first.
    const std::vector<uint8_t>& Pixels() const { return _px; }
    /// The colour of pixel (x, y) of the last drawn frame, 0..1, y counted down from the top.
    glm::vec3 Pixel(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
        return glm::vec3(_px[i], _px[i + 1], _px[i + 2]) / 255.f;
    }
    /// The colour of the last drawn frame where camera `c` sees the world point `world`.
    glm::vec3 PixelAt(const vx::Camera& c, glm::vec3 world) const {
        const glm::vec3 s = c.WorldToScreenPoint(world);
        return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

private:
    int _width, _height;
    std::vector<uint8_t> _px;
};

}  // namespace vxtest
