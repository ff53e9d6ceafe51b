// The nine characters drawn side by side, from the front (the skins screen) and from behind (the race
// camera): each one shows up in its own place. With VX_SHOT_DIR set the pictures are saved there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/RenderDriver.h"
#include "platform/app/Screenshot.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "tests/platform/render/OffscreenFixture.h"

namespace {

namespace fs = std::filesystem;

// The picture is 4.8 times as wide as it is high, to hold the whole row. The fixture's surface and
// the saved PNG both use this size and must agree.
constexpr int W = 1440, H = 300;
constexpr float Spacing = 1.1f;
// Serves both as the camera's background and as the reference for telling drawn pixels from empty
// ones, so the two cannot drift apart.
const glm::vec4 Backdrop{0.55f, 0.7f, 0.9f, 1.f};

class RacerLineupTest : public vxtest::OffscreenTest {
protected:
    RacerLineupTest() : OffscreenTest(W, H) {}
    fs::path oldRoot;

    void SetUp() override {
        OffscreenTest::SetUp();
        // The base fixture may skip the test. The root is then left alone and oldRoot stays empty,
        // which tells TearDown that there is nothing to restore.
        if (IsSkipped()) return;
        oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(VX_SOURCE_ASSET_DIR);
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        vx::AnimationClip::ClearCache();
        vx::AnimatorController::ClearCache();
        if (!oldRoot.empty()) vx::AssetStore::Get().SetRoot(oldRoot);
    }
    /// Draws the frame and, when asked for, saves it as `name`.png.
    void Draw(const char* name) {
        OffscreenTest::Draw();
        if (const char* dir = std::getenv("VX_SHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(
                vx::Screenshot::WritePng(fs::path(dir) / (std::string(name) + ".png"), W, H, Pixels(), error))
                << error;
        }
    }
    /// True when the pixel at a world point differs clearly from the backdrop.
    bool Covered(const vx::Camera& c, glm::vec3 world) const {
        // Measures the distance between the two colours: 0.05 off in all three channels gives
        // about 0.087 and counts as covered, 0.04 gives about 0.069 and does not.
        return glm::length(PixelAt(c, world) - glm::vec3(Backdrop)) > 0.08f;
    }
    // Centres the row on x = 0: index 0 stands at -4.4, index 4 at 0 and index 8 at 4.4.
    static glm::vec3 Slot(int i) { return {(static_cast<float>(i) - 4.f) * Spacing, 0.f, 0.f}; }
};

TEST_F(RacerLineupTest, EveryCharacterShowsInItsPlaceFromTheFrontAndFromBehind) {
    std::vector<vx::Animator*> animators;
    for (int i = 0; i < 9; ++i) {
        const auto& t = vx::AssetStore::Get().LoadTemplate("Prefabs/Skins/Character/Character_skin_0" +
                                                           std::to_string(i + 1));
        vx::SceneObject* skin = vx::Engine::Get().Instantiate(t);
        skin->GetTransform()->SetPosition(Slot(i));
        animators.push_back(skin->GetComponent<vx::Animator>());
    }
    vx::SceneObject* cam = Make("Camera");
    auto* c = cam->AddComponent<vx::Camera>();
    c->backgroundColor = Backdrop;
    c->orthographic = true;
    // Half the visible height, so the picture spans 2.16 by about 10.37 units. The outermost
    // characters at 4.4 to either side fit within the 5.18 available.
    c->orthographicSize = 1.08f;

    const struct {
        const char* name;
        glm::vec3 position, euler;
    } views[] = {{"racers_front", {0, 0.98f, 10}, {0, 180, 0}}, {"racers_back", {0, 0.98f, -10}, {0, 0, 0}}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        for (vx::Animator* a : animators) {
            // Restarted for each view, so that both pictures show the same pose.
            a->Play("idle", 0, 0.f);
            a->Update(0.f);
        }
        cam->GetTransform()->SetPosition(v.position);
        cam->GetTransform()->SetEulerAngles(v.euler);
        Draw(v.name);
        // The probes are world points, so the same ones serve both views although left and right
        // swap between them. The last lies midway to the next slot, 0.55 from the centre, and must
        // show the backdrop.
        for (int i = 0; i < 9; ++i) {
            EXPECT_TRUE(Covered(*c, Slot(i) + glm::vec3(0, 1.0f, 0))) << "no body of skin " << i + 1;
            EXPECT_TRUE(Covered(*c, Slot(i) + glm::vec3(0, 1.5f, 0))) << "no head of skin " << i + 1;
            EXPECT_TRUE(Covered(*c, Slot(i) + glm::vec3(0.095f, 0.35f, 0))) << "no leg of skin " << i + 1;
            EXPECT_FALSE(Covered(*c, Slot(i) + glm::vec3(Spacing / 2, 1.0f, 0)))
                << "skin " << i + 1 << " too wide";
        }
    }

    // One pose per character, seen from the side a little from the front, for a look at the clips.
    const struct {
        // Paired with the characters by index, so there must be one row for each of the nine.
        const char* state;
        float at;
    } poses[] = {{"run", 0.1f},       {"jump", 0.25f},     {"doublejump", 0.2f},
                 {"dead", 1.f},       {"slidedown", 0.3f}, {"dance", 0.3f},
                 {"trebboRun", 0.2f}, {"poleJump", 0.6f},  {"fall", 0.3f}};
    for (int i = 0; i < 9; ++i) {
        // Set before the update because the running cycle scales with it; 3 is the authored pace.
        animators[static_cast<size_t>(i)]->SetFloat("runSpeed", 3.f);
        animators[static_cast<size_t>(i)]->Play(poses[i].state, 0, 0.f);
        animators[static_cast<size_t>(i)]->Update(poses[i].at);
        animators[static_cast<size_t>(i)]->GetTransform()->SetEulerAngles({0, -60, 0});
    }
    cam->GetTransform()->SetPosition({0, 0.98f, 10});
    cam->GetTransform()->SetEulerAngles({0, 180, 0});
    Draw("racers_poses");
    for (int i = 0; i < 9; ++i) {
        // A lying or jumping racer has no fixed point to probe, so a grid in steps of 0.05 is
        // searched until something shows. It reaches 0.5 to each side, short of the midpoint
        // between two slots.
        bool any = false;
        for (float y = 0.1f; y < 2.f && !any; y += 0.05f)
            for (float x = -0.5f; x <= 0.5f && !any; x += 0.05f)
                any = Covered(*c, Slot(i) + glm::vec3(x, y, 0));
        EXPECT_TRUE(any) << poses[i].state << " shows nothing";
    }
}

}  // namespace
