// The first level's vault seen from the side of the track, drawn offscreen: in the middle of the vault the
// racer hangs on a pole bent like a bow. The race camera sits behind the racer and sees the bend edge on, so
// this side view is the one place where it shows. With VX_SHOT_DIR set the frame is saved there as
// vault_side.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/RenderDriver.h"
#include "platform/app/Screenshot.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "race/Handrail.h"
#include "race/Pole.h"
#include "tests/race/RaceFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int W = 960, H = 720;
const glm::vec4 Sky{0.55f, 0.7f, 0.9f, 1.f};

/// The shipped first stage with the shipped racer and pole, a sun, and an offscreen frame.
class PoleVaultSideViewTest : public vxtest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        vx::RenderSettings::Reset();
        vx::Screen::SetSize(W, H);
        std::string error;
        if (!vx::RenderDriver::Get().PrepareOffscreen(W, H, error))
            GTEST_SKIP() << "no surfaceless EGL context with GLES 3 here: " << error;
        vx::AssetStore::Get().SetRoot(VX_SOURCE_ASSET_DIR);
        UserData::Tutorials(true);  // no tutorial freeze: the vault runs at its own pace
        vx::SceneObject* sun = Make("Sun");
        sun->GetTransform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<vx::Light>();
    }
    void TearDown() override {
        RaceTest::TearDown();
        vx::RenderSettings::Reset();
        vx::AnimationClip::ClearCache();
        vx::AnimatorController::ClearCache();
    }
    static void TearDownTestSuite() { vx::RenderDriver::Get().ReleaseOffscreen(); }

    /// Draws the frame and reads it back.
    std::vector<uint8_t> Draw() {
        std::vector<uint8_t> px;
        vx::SceneRenderer& r = vx::SceneRenderer::Get();
        const uint32_t fb = vx::RenderDriver::Get().OffscreenFramebuffer();
        r.Render(fb, W, H);
        r.ReadPixels(fb, W, H, px);
        return px;
    }
    /// The colour where camera `c` sees `world` in frame `px`, 0..1.
    static glm::vec3 At(const std::vector<uint8_t>& px, const vx::Camera& c, glm::vec3 world) {
        const glm::vec3 s = c.WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        if (x < 0 || y < 0 || x >= W || y >= H) return glm::vec3(-1.f);
        const size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
        return glm::vec3(px[i], px[i + 1], px[i + 2]) / 255.f;
    }
};

/// Distance of `p` from the line through `a` and `b`.
float OffLine(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = glm::normalize(b - a);
    const glm::vec3 ap = p - a;
    return glm::length(ap - d * glm::dot(ap, d));
}

TEST_F(PoleVaultSideViewTest, MidVaultTheRacerRidesABentPole) {
    if (IsSkipped()) return;
    GameStage* stage = MakeStage();
    stage->StartGame();
    Protagonist& p = Racer(stage, 0);
    Handrail* bar = stage->Object()->GetComponentInChildren<Handrail>();
    ASSERT_NE(bar, nullptr);
    const float barZ = bar->GetTransform()->Position().z;
    // Straight to the run-up of the first bar: a few units before the player's own pickup.
    const glm::vec3 start = p.GetTransform()->Position();
    p.GetTransform()->SetPosition({start.x, start.y, bar->stickList.at(0)->Position().z - 3.f});
    for (int f = 0; f < 600 && p.bodyState() != BodyState::PoleRun; ++f) Step();
    ASSERT_EQ(p.bodyState(), BodyState::PoleRun);
    // Planted where a good player plants it, then half way to the release.
    for (int f = 0; f < 600 && barZ - p.GetTransform()->Position().z > 6.8f; ++f) Step();
    p.OnPointerClick();
    ASSERT_EQ(p.bodyState(), BodyState::PoleJump);
    Run(0.4);
    ASSERT_EQ(p.bodyState(), BodyState::PoleJump);
    Pole* pole = p.curPole.Get();
    ASSERT_NE(pole, nullptr);

    // The bending chain: the racer's grip "Bone001", three more bones, and the end planted on the road.
    vx::Transform* grip = pole->PlayerBindPoint();
    vx::Transform* b2 = grip->Find("Bone002");
    vx::Transform* b3 = b2 ? b2->Find("Bone003") : nullptr;
    vx::Transform* b4 = b3 ? b3->Find("Bone004") : nullptr;
    ASSERT_NE(b4, nullptr);
    auto along = [](vx::Transform* bone, float z) {
        return glm::vec3(bone->LocalToWorld() * glm::vec4(0, 0, z, 1));
    };
    const glm::vec3 top = grip->Position(), end = along(b4, 0.75f);
    EXPECT_NEAR(end.y, 0.f, 0.05f);           // planted on the road
    EXPECT_GT(top.y, 1.5f);                   // the racer is carried up
    const glm::vec3 middle = b3->Position();  // half way along the 3 units of the chain
    EXPECT_GT(OffLine(middle, top, end), 0.3f) << "the pole is not bent";
    EXPECT_LT(glm::distance(top, end), 2.8f);
    // The racer hangs on the grip (where the grip was a frame before), so the picture shows it riding the
    // bent pole.
    EXPECT_NEAR(p.GetTransform()->Position().y, top.y - 0.9f, 0.15f);
    EXPECT_NEAR(p.GetTransform()->Position().z, top.z + 0.22f, 0.3f);

    // A camera beside the track on the racer's left, looking across at the vault.
    vx::SceneObject* cam = Make("SideCamera");
    auto* c = cam->AddComponent<vx::Camera>();
    c->backgroundColor = Sky;
    const glm::vec3 look = (top + end) * 0.5f + glm::vec3(0, 0.3f, 0);
    cam->GetTransform()->SetPosition({look.x - 7.f, look.y + 0.4f, look.z});
    cam->GetTransform()->SetEulerAngles({3, 90, 0});
    const std::vector<uint8_t> with = Draw();
    if (const char* dir = std::getenv("VX_SHOT_DIR")) {
        std::string error;
        EXPECT_TRUE(vx::Screenshot::WritePng(fs::path(dir) / "vault_side.png", W, H, with, error)) << error;
    }
    // Drawn once more without the pole: along the bent chain the picture changes, while the straight line
    // from grip to end, which the bow leaves, stays as it was.
    std::vector<vx::Renderer*> looks;
    pole->Object()->GetComponentsInChildren(looks);
    ASSERT_FALSE(looks.empty());
    for (vx::Renderer* r : looks) r->SetEnabled(false);
    const std::vector<uint8_t> without = Draw();
    auto shows = [&](glm::vec3 w) { return glm::length(At(with, *c, w) - At(without, *c, w)) > 0.05f; };
    int onBow = 0, onChord = 0;
    for (vx::Transform* bone : {b2, b3})
        for (const float z : {0.2f, 0.4f, 0.6f}) {
            const glm::vec3 w = along(bone, z);
            onBow += shows(w);
            // The matching point on the straight line, when it lies clear of the bow.
            const float u = glm::dot(w - top, glm::normalize(end - top)) / glm::distance(top, end);
            const glm::vec3 chord = top + (end - top) * u;
            if (glm::distance(chord, w) > 0.3f) onChord += shows(chord);
        }
    EXPECT_EQ(onBow, 6) << "the pole is not drawn along its bend";
    EXPECT_EQ(onChord, 0) << "the pole is drawn straight";
}

}  // namespace
