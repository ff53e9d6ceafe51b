// The shop's 3D previews drawn offscreen: what the preview cameras put into their textures, what the race
// camera sees of them, and whether the 18 models tell apart at cell size. With VX_PREVIEW_SHOT=FILE the
// grid of all 18 is also written as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "bench/PreviewGrid.h"
#include "data/StaticUtils.h"
#include "platform/app/Screenshot.h"
#include "platform/assets/AssetStore.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/render/OffscreenFixture.h"
#include "ui/RenderTexManager.h"
#include "ui/RenderWeaponView.h"

namespace {

using glm::vec3;

/// Stick_03 is a blue pole with white bands.
bool PoleBlue(vec3 c) {
    return c.b > 0.4f && c.b > c.r + 0.25f && c.b > c.g + 0.1f;
}

vec3 At(const std::vector<uint8_t>& rgba, size_t i) {
    return vec3(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]) / 255.f;
}

int CountBlue(const std::vector<uint8_t>& rgba) {
    int n = 0;
    for (size_t i = 0; i < rgba.size() / 4; ++i) n += PoleBlue(At(rgba, i));
    return n;
}

/// What a camera drew into the raw image's texture, RGBA rows top first (empty when never drawn).
std::vector<uint8_t> TextureOf(const vx::RawImage* img) {
    std::vector<uint8_t> px;
    vx::SceneRenderer::Get().ReadPixels(*img->renderTexture, px);
    return px;
}

/// The race camera's culling mask as the game scene sets it.
int RaceCameraMask() {
    std::ifstream in(std::string(VX_SOURCE_ASSET_DIR) + "/Scenes/GameScene.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& o : scene["objects"])
        if (o["name"] == "Main Camera")
            for (const auto& c : o["components"])
                if (c["type"] == "Camera") return c.value("cullingMask", -1);
    ADD_FAILURE() << "no Main Camera in the game scene";
    return -1;
}

class PreviewRenderTest : public vxtest::OffscreenTest {
protected:
    static constexpr int W = 270, H = 480;  // a quarter of the canvas's 1080 x 1920 units
    PreviewRenderTest() : OffscreenTest(W, H) {}
    void SetUp() override {
        vx::UiSystem::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
        OffscreenTest::SetUp();
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        vx::UiSystem::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
    }
    vx::SceneObject* Canvas() {
        vx::SceneObject* ui = Make("UI");
        ui->AddComponent<vx::RectTransform>();
        ui->AddComponent<vx::Canvas>();
        return ui;
    }
    /// A pole preview as the shop makes one: a raw image of 240 units at `at`, the pole under "Point".
    vx::RawImage* PolePreview(vx::Transform* parent, glm::vec2 at, const char* pole = "Stick_03") {
        vx::SceneObject* o = Make("RawImage", parent);
        auto* rt = o->AddComponent<vx::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = {240, 240};
        auto* img = o->AddComponent<vx::RawImage>();
        vx::Transform* render = RenderTexManager::GetInstance()->InitForView(img, 1.f);
        vx::Transform* point = render->Find("Point");
        vx::Instantiate(vx::AssetStore::Get().LoadTemplate(std::string("Prefabs/Skins/Stick/") + pole),
                        point);
        StaticUtils::SetChildLayer(point, vx::PhysicsLayers::Get().NameToLayer("Render"));
        return img;
    }
};

TEST_F(PreviewRenderTest, APreviewCameraDrawsItsPoleAndTheRaceCameraNeverSeesIt) {
    ASSERT_EQ(vx::PhysicsLayers::Get().NameToLayer("Render"), RenderTexManager::RenderLayer);
    vx::SceneObject* ui = Canvas();
    vx::RawImage* img = PolePreview(ui->GetTransform(), {0, 0});  // the lower-left corner of the screen
    // The race camera, with the game scene's mask, right where the preview camera stands.
    vx::Camera* preview = img->Object()->GetComponent<RenderWeaponView>()->RenderCamera();
    auto* race = Make("Main Camera")->AddComponent<vx::Camera>();
    race->cullingMask = RaceCameraMask();
    race->backgroundColor = {0.5f, 0.5f, 0.5f, 1.f};
    race->GetTransform()->SetPositionAndRotation(preview->GetTransform()->Position(),
                                                 preview->GetTransform()->Rotation());
    Draw();
    const std::vector<uint8_t> tex = TextureOf(img);
    ASSERT_EQ(tex.size(), 480u * 480u * 4u);
    EXPECT_GT(CountBlue(tex), 480 * 480 / 100) << "the pole's blue fills a good part of the texture";
    EXPECT_GT(CountBlue(Pixels()), 0) << "the raw image shows the texture on screen";
    // Everything above the raw image is the race camera's view.
    std::vector<uint8_t> above(Pixels().begin(), Pixels().begin() + static_cast<long>(W * (H - 70) * 4));
    EXPECT_EQ(CountBlue(above), 0) << "the race camera leaves the preview layer out";

    race->cullingMask = -1;  // the same camera seeing every layer: the pole is right in front of it
    Draw();
    std::vector<uint8_t> seen(Pixels().begin(), Pixels().begin() + static_cast<long>(W * (H - 70) * 4));
    EXPECT_GT(CountBlue(seen), 100) << "control: the check above can see a pole";
}

TEST_F(PreviewRenderTest, APreviewMaskedOutOfItsScrollViewDrawsNothingUntilScrolledIn) {
    vx::SceneObject* ui = Canvas();
    vx::SceneObject* viewport = Make("Viewport", ui->GetTransform());
    auto* vr = viewport->AddComponent<vx::RectTransform>();
    vr->anchorMin = vr->anchorMax = vr->pivot = {0, 0};
    vr->sizeDelta = {540, 1920};  // the left half of the screen
    viewport->AddComponent<vx::RectMask>();
    vx::RawImage* shown = PolePreview(viewport->GetTransform(), {100, 100});
    vx::RawImage* masked = PolePreview(viewport->GetTransform(), {700, 100});
    Draw();
    const vx::RenderStats& s = vx::SceneRenderer::Get().Stats();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.camerasSkipped, 1);
    EXPECT_GT(CountBlue(TextureOf(shown)), 0);
    EXPECT_TRUE(TextureOf(masked).empty()) << "never drawn: not even a device texture was made for it";
    masked->Object()->GetComponent<vx::RectTransform>()->anchoredPosition = {300, 900};
    Draw();
    EXPECT_EQ(vx::SceneRenderer::Get().Stats().cameras, 2);
    EXPECT_GT(CountBlue(TextureOf(masked)), 0) << "drawn in the frame it came into view";
}

/// Share of each of 64 colour bins (4 a channel) among a texture's model pixels (not the background).
std::vector<float> ColourBins(const std::vector<uint8_t>& px, vec3 background) {
    std::vector<float> bins(64, 0.f);
    float n = 0.f;
    for (size_t i = 0; i < px.size() / 4; ++i) {
        const vec3 c = At(px, i);
        if (glm::length(c - background) < 0.03f) continue;
        const glm::ivec3 b = glm::min(glm::ivec3(c * 4.f), glm::ivec3(3));
        bins[static_cast<size_t>(b.r * 16 + b.g * 4 + b.b)] += 1.f;
        n += 1.f;
    }
    for (float& b : bins) b /= std::max(n, 1.f);
    return bins;
}

float Distance(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0.f;
    for (size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
    return d;
}

class PreviewGridTest : public vxtest::OffscreenTest {
protected:
    static constexpr int W = 1440, H = 720;  // both pages side by side, two thirds of their canvas size
    PreviewGridTest() : OffscreenTest(W, H) {}
    void SetUp() override {
        vx::UiSystem::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
        OffscreenTest::SetUp();
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        vx::UiSystem::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
    }
};

TEST_F(PreviewGridTest, TheEighteenPreviewsTellApartByTheirColours) {
    vxbench::PreviewGrid grid;
    grid.Build();
    grid.root->GetComponent<vx::Canvas>()->referenceResolution = {2160.f, 1080.f};
    ASSERT_EQ(grid.cells.size(), 18u);
    Draw();
    EXPECT_EQ(vx::SceneRenderer::Get().Stats().cameras, 18);
    if (const char* shot = std::getenv("VX_PREVIEW_SHOT")) {
        std::string error;
        EXPECT_TRUE(vx::Screenshot::WritePng(shot, W, H, Pixels(), error)) << error;
    }
    const vx::Camera* cam = grid.cells[0].view->RenderCamera();
    const vec3 background(cam->backgroundColor);
    std::vector<std::vector<float>> bins;
    for (const vxbench::PreviewGrid::Cell& c : grid.cells)
        bins.push_back(ColourBins(TextureOf(c.image.Get()), background));
    // The same kind shares a shape (every pole) or a body (every skin): colour must tell them apart.
    float closest = 2.f;
    for (size_t a = 0; a < bins.size(); ++a)
        for (size_t b = a + 1; b < bins.size(); ++b) {
            if ((a < 9) != (b < 9)) continue;
            closest = std::min(closest, Distance(bins[a], bins[b]));
            EXPECT_GT(Distance(bins[a], bins[b]), 0.5f)
                << grid.cells[a].cell->Name() << " and " << grid.cells[b].cell->Name() << " look alike";
        }
    RecordProperty("closest_pair_distance", std::to_string(closest));
}

}  // namespace

namespace {

class SkinRenderTest : public vxtest::OffscreenTest {
protected:
    static constexpr int W = 270, H = 480;
    SkinRenderTest() : OffscreenTest(W, H) {}
    void SetUp() override {
        vx::UiSystem::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
        OffscreenTest::SetUp();
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        vx::UiSystem::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
    }
};

// The shop's large preview as the skins screen sets it up: the skin in use on "Point", the pole in use on
// "PolePoint", the object of each model's first renderer on layer 10, the scene at (200, 0, 0) turned -100.
TEST_F(SkinRenderTest, TheLargePreviewShowsTheSkinAndThePoleAndNothingOfTheTrack) {
    vx::SceneObject* ui = Make("UI");
    ui->AddComponent<vx::RectTransform>();
    ui->AddComponent<vx::Canvas>();
    vx::SceneObject* o = Make("RawImage", ui->GetTransform());
    o->AddComponent<vx::RectTransform>()->sizeDelta = {600, 600};
    auto* img = o->AddComponent<vx::RawImage>();
    vx::AssetStore& assets = vx::AssetStore::Get();
    vx::SceneObject* render = vx::Instantiate(assets.LoadTemplate("Prefabs/SkinRender"));
    render->GetTransform()->SetPosition({200, 0, 0});
    render->GetTransform()->SetEulerAngles({0, -100, 0});
    auto* view = o->AddComponent<RenderWeaponView>();
    view->InitRenderWeapon(render->GetTransform(), img);
    ASSERT_NE(render->GetTransform()->Find("Point"), nullptr);
    ASSERT_NE(render->GetTransform()->Find("PolePoint"), nullptr);
    for (auto [mount, path] : {std::pair{"Point", "Prefabs/Skins/Character/Character_skin_02"},
                               std::pair{"PolePoint", "Prefabs/Skins/Stick/Stick_03"}}) {
        vx::SceneObject* m = vx::Instantiate(assets.LoadTemplate(path), render->GetTransform()->Find(mount));
        m->GetComponentInChildren<vx::Renderer>()->Object()->SetLayer(RenderTexManager::RenderLayer);
    }
    // A track box right in front of the preview camera, on the default layer: the preview leaves it out.
    vx::SceneObject* track = Make("Track");
    track->GetTransform()->SetPosition(view->RenderCamera()->GetTransform()->Position() +
                                       view->RenderCamera()->GetTransform()->Forward() * 3.f);
    track->AddComponent<vx::MeshFilter>();
    auto* box = track->AddComponent<vx::MeshRenderer>();
    auto redMat = std::make_shared<vx::Material>("Unlit");
    redMat->SetColor({1, 0, 0, 1});
    box->SetSharedMaterial(redMat);
    track->GetTransform()->SetLocalScale({2, 2, 2});
    Draw();
    const std::vector<uint8_t> tex = TextureOf(img);
    ASSERT_EQ(tex.size(), 1200u * 1200u * 4u);
    int blue = 0, red = 0, model = 0;
    const vec3 bg(view->RenderCamera()->backgroundColor);
    for (size_t i = 0; i < tex.size() / 4; ++i) {
        const vec3 c = At(tex, i);
        blue += PoleBlue(c);
        red += c.r > 0.5f && c.g < 0.2f && c.b < 0.2f;
        model += glm::length(c - bg) > 0.03f;
    }
    EXPECT_GT(blue, 1000) << "the pole stands in the picture";
    EXPECT_GT(model, 1200 * 1200 / 20) << "the skin and the pole fill a good part of it";
    EXPECT_EQ(red, 0) << "no track in the preview";
    if (const char* shot = std::getenv("VX_SKINRENDER_SHOT")) {
        std::string error;
        EXPECT_TRUE(vx::Screenshot::WritePng(shot, 1200, 1200, tex, error)) << error;
    }
}

}  // namespace
