/*
 * Draws small UI scenes into an offscreen framebuffer, reads the pixels back and checks colours at
 * chosen points. The fixture prepares the framebuffer and a root canvas, tests add widgets under
 * that canvas, and Draw fills the pixel buffer that Pixel samples, so Draw has to come before
 * Pixel. Widgets are placed in canvas units with y up, while samples use screen pixels with y
 * down; at this size ten units make one pixel. The radial fill test needs no framebuffer: it
 * measures the triangles an image puts into a draw list.
 */
#include <gtest/gtest.h>

#include "platform/app/RenderDriver.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/EngineFixture.h"
#include "ui/UIManager.h"

namespace {

using glm::vec3;

/// An offscreen frame of 108 x 192 pixels (a tenth of the reference resolution) with one canvas.
class UiRenderTest : public vxtest::EngineTest {
protected:
    static constexpr int W = 108, H = 192;
    void SetUp() override {
        EngineTest::SetUp();
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(W, H);
        std::string error;
        // A skip returns from SetUp before the canvas is made, and the test body then does not
        // run, so tests can use `canvas` without a null check. TearDown still runs.
        if (!vx::RenderDriver::Get().PrepareOffscreen(W, H, error))
            GTEST_SKIP() << "no surfaceless EGL context with GLES 3 here: " << error;
        canvas = Make("UI");
        canvas->AddComponent<vx::RectTransform>();
        canvas->AddComponent<vx::Canvas>();
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        EngineTest::TearDown();
    }
    static void TearDownTestSuite() { vx::RenderDriver::Get().ReleaseOffscreen(); }

    /// A plain image covering canvas rectangle [x0, x1] x [y0, y1] (canvas units, y up).
    vx::Image* Panel(const char* name, glm::vec4 color, glm::vec2 lo, glm::vec2 hi) {
        vx::SceneObject* o = Make(name, canvas->GetTransform());
        auto* rt = o->AddComponent<vx::RectTransform>();
        // With both anchors and the pivot at the lower-left corner, anchoredPosition is that
        // corner and sizeDelta the plain size: {100, 100} to {600, 600} gives 500 x 500 units, 50
        // x 50 pixels on screen.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = lo;
        rt->sizeDelta = hi - lo;
        auto* img = o->AddComponent<vx::Image>();
        img->color = color;
        return img;
    }
    // Overwrites the previous readback, so a change to a widget shows in Pixel only after another
    // Draw.
    void Draw() {
        const uint32_t fb = vx::RenderDriver::Get().OffscreenFramebuffer();
        vx::SceneRenderer::Get().Render(fb, W, H);
        vx::SceneRenderer::Get().ReadPixels(fb, W, H, _px);
    }
    /// Pixel at screen (x, y), y down.
    vec3 Pixel(int x, int y) const {
        // Four bytes per pixel, rows from the top: (20, 170) starts at byte (170 * 108 + 20) * 4 =
        // 73520. The caller must stay within W x H.
        const size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
        return vec3(_px[i], _px[i + 1], _px[i + 2]) / 255.f;
    }
    vx::SceneObject* canvas = nullptr;
    std::vector<uint8_t> _px;
};

TEST_F(UiRenderTest, ImagesDrawInTheirRectanglesOverTheFrameInHierarchyOrder) {
    Panel("Red", {1, 0, 0, 1}, {100, 100}, {600, 600});   // screen x 10..60, y 132..182
    Panel("Blue", {0, 0, 1, 1}, {400, 400}, {900, 900});  // screen x 40..90, y 102..152, above red
    Draw();
    EXPECT_GT(Pixel(20, 170).r, 0.9f);
    EXPECT_LT(Pixel(20, 170).b, 0.1f);
    EXPECT_GT(Pixel(50, 140).b, 0.9f) << "the later sibling covers the earlier one";
    EXPECT_LT(Pixel(50, 140).r, 0.1f);
    EXPECT_LT(Pixel(5, 20).r + Pixel(5, 20).b, 0.1f) << "nothing outside the rectangles";
    EXPECT_EQ(vx::SceneRenderer::Get().Stats().drawCalls, 1) << "untextured images share one batch";
}

TEST_F(UiRenderTest, GroupAlphaAndFillsShowThroughAsExpected) {
    vx::Image* bar = Panel("Bar", {0, 1, 0, 1}, {0, 0}, {1080, 200});  // screen y 172..192
    bar->type = vx::Image::Type::Filled;
    // A quarter of 1080 units is 270, so the green ends at pixel 27, between the samples at x 10
    // and x 60.
    bar->fillAmount = 0.25f;
    // Covers screen y 0..92. Its own alpha 1 times the group's 0.5 leaves 0.5, which over black
    // gives a red value of 0.5.
    vx::Image* faded = Panel("Faded", {1, 1, 1, 1}, {0, 1000}, {1080, 1920});
    faded->Object()->AddComponent<vx::CanvasGroup>()->alpha = 0.5f;
    Draw();
    EXPECT_GT(Pixel(10, 185).g, 0.9f) << "inside the filled quarter";
    EXPECT_LT(Pixel(60, 185).g, 0.1f) << "past the fill";
    EXPECT_NEAR(Pixel(50, 40).r, 0.5f, 0.05f) << "half-transparent white over black";
}

TEST_F(UiRenderTest, ARawImageShowsWhatAPreviewCameraDrewIntoItsTexture) {
    vx::RenderTexture* tex = vx::RenderTexture::GetTemporary(32, 32, 16);
    vx::SceneObject* cam = Make("PreviewCamera");
    auto* c = cam->AddComponent<vx::Camera>();
    c->backgroundColor = {1, 0.5f, 0, 1};
    // No separate render call is made for this camera: the one Draw below both fills the texture
    // with the background colour and shows it through the raw image.
    c->targetTexture = tex;
    vx::SceneObject* o = Make("Preview", canvas->GetTransform());
    auto* rt = o->AddComponent<vx::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {540, 960};  // the lower-left quarter of the screen
    o->AddComponent<vx::RawImage>()->renderTexture = tex;
    Draw();
    EXPECT_NEAR(Pixel(20, 170).r, 1.f, 0.02f);
    EXPECT_NEAR(Pixel(20, 170).g, 0.5f, 0.02f);
    EXPECT_LT(Pixel(80, 20).r, 0.1f) << "outside the raw image the frame shows";
    vx::RenderTexture::ReleaseTemporary(tex);
    // The camera goes before the textures are freed, so it cannot render into `tex` in the next
    // Draw. The raw image stays, since its handling of the freed texture is what the last check
    // samples.
    vx::Engine::Get().DestroyImmediate(cam);
    vx::RenderTexture::ReleaseAllTemporaries();
    Draw();  // a freed texture reads as none: the raw image draws nothing and nothing breaks
    EXPECT_LT(Pixel(20, 170).r, 0.1f);
}

TEST_F(UiRenderTest, TextCoversPixelsInsideItsRectangleAndNoneOutside) {
    vx::SceneObject* o = Make("Label", canvas->GetTransform());
    auto* rt = o->AddComponent<vx::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 800};  // screen x 10..98, y 92..112
    rt->sizeDelta = {880, 200};
    auto* t = o->AddComponent<vx::Text>();
    t->text = "HELLO";
    t->fontSize = 150;
    t->alignment = vx::TextAnchor::MiddleCenter;
    t->wrap = false;
    Draw();
    int inside = 0, outside = 0;
    // The rectangle is 88 columns by 20 rows, 1760 pixels, so 150 bright ones ask for less than a
    // tenth of it.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool bright = Pixel(x, y).r > 0.5f;
            const bool in = x >= 10 && x < 98 && y >= 92 && y < 112;
            (in ? inside : outside) += bright ? 1 : 0;
        }
    EXPECT_GT(inside, 150) << "the glyphs draw";
    EXPECT_EQ(outside, 0) << "and stay inside the label's rectangle";
}

TEST_F(UiRenderTest, TheGrayMaterialDrawsAGraphicInGrayscaleAndNoneRestoresIt) {
    vx::Image* img = Panel("Icon", {1, 0, 0, 1}, {0, 0}, {1080, 1920});
    img->material = UIManager::UIGrayMat();
    Draw();
    const vec3 gray = Pixel(50, 50);
    EXPECT_NEAR(gray.r, gray.g, 0.02f);
    EXPECT_NEAR(gray.g, gray.b, 0.02f);
    // Pure red has one nonzero channel, so the gray level is the weight the material gives red.
    // Equal channels alone would also hold for black or white.
    EXPECT_NEAR(gray.r, 0.299f, 0.03f);
    img->material = nullptr;
    Draw();
    EXPECT_GT(Pixel(50, 50).r, 0.9f);
    EXPECT_LT(Pixel(50, 50).g, 0.1f);
}

TEST_F(UiRenderTest, AMaskClipsTheImagesBelowIt) {
    vx::Image* clipper = Panel("Mask", {0, 0, 0, 0}, {0, 0}, {540, 1920});  // the left half, drawn clear
    // The mask clips to its rectangle, screen x 0..54, although the panel's own colour has zero
    // alpha. The child spans all 108 columns, so x 80 stays dark only because of the clip.
    clipper->Object()->AddComponent<vx::RectMask>();
    vx::SceneObject* o = Make("Wide", clipper->GetTransform());
    auto* rt = o->AddComponent<vx::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {1080, 1920};
    o->AddComponent<vx::Image>()->color = {0, 1, 0, 1};
    Draw();
    EXPECT_GT(Pixel(20, 100).g, 0.9f);
    EXPECT_LT(Pixel(80, 100).g, 0.1f) << "clipped away right of the mask";
}

// Needs no drawing context, so it runs even where UiRenderTest skips.
class UiImageTest : public vxtest::EngineTest {};

TEST_F(UiImageTest, RadialFillCoversItsShareOfTheRectangle) {
    vx::UiSystem::Get().Reset();
    vx::SceneObject* root = Make("UI");
    root->AddComponent<vx::RectTransform>();
    root->AddComponent<vx::Canvas>();
    vx::SceneObject* o = Make("Dial", root->GetTransform());
    auto* rt = o->AddComponent<vx::RectTransform>();
    rt->sizeDelta = {300, 200};
    auto* img = o->AddComponent<vx::Image>();
    img->type = vx::Image::Type::Filled;
    img->fillMethod = vx::Image::FillMethod::Radial360;
    vx::UiSystem::Get().Layout(1080, 1920);  // scale 1: screen pixels are canvas units
    vx::UiDrawList list;
    for (int origin : {0, 1, 2, 3}) {
        // The fill sweeps an angle of the square the rectangle maps to: every eighth turn ends on a corner or
        // an edge middle, where the share of the area equals the share of the turn.
        for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.f}) {
            img->fillOrigin = origin;
            img->fillAmount = amount;
            list.Clear();
            img->Populate(list, *rt, 1.f);
            float area = 0;
            const auto v = list.Vertices();
            const auto idx = list.Indices();
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                const glm::vec2 a = v[idx[i]].pos, b = v[idx[i + 1]].pos, c = v[idx[i + 2]].pos;
                // Half the absolute cross product is the triangle's area, whatever its winding;
                // overlapping triangles would count twice and fail the check. For 0.125 the swept
                // part is a right triangle with legs 150 and 100: 7500, which is 0.125 * 60000.
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
            }
            EXPECT_NEAR(area, amount * 300 * 200, 0.5f) << "origin " << origin << ", fill " << amount;
        }
    }
    vx::UiSystem::Get().Reset();
}

}  // namespace
