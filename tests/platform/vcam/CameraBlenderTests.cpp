/*
 * Checks how a camera blender moves the main camera between virtual cameras. Tests step frames of
 * a fixed length and change priorities, transforms or settings in between; the blender follows the
 * virtual camera with the highest priority, and the checks read back position, field of view and
 * blend state. The frame length is a power of two, so a one-second blend ends on exactly the 64th
 * frame and end values can be compared without a tolerance. The last test reads the blender's
 * settings from JSON.
 */
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBlender.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/EngineFixture.h"

namespace {

using vx::BlendStyle;
using vx::CameraBlender;
using vx::VirtualCamera;

constexpr double Dt = 1.0 / 64;  // sums to whole seconds exactly

/// A main camera with a blender (one-second blends) and two virtual cameras: A (priority 10, fov 40, at the
/// origin) and B (priority 5, fov 80, at x = 10, turned to face +X).
class BlenderTest : public vxtest::EngineTest {
protected:
    vx::Camera* camera = nullptr;
    CameraBlender* blender = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        vx::SceneObject* main = Make("Main Camera");
        main->SetTag("MainCamera");
        camera = main->AddComponent<vx::Camera>();
        blender = main->AddComponent<CameraBlender>();
        blender->blendTime = 1.f;
        a = Cam("A", 10, {0, 0, 0}, 40.f);
        // Starts below A, so A is live first; tests hand over to B by raising its priority to 20.
        b = Cam("B", 5, {10, 0, 0}, 80.f);
        b->GetTransform()->SetEulerAngles({0, 90, 0});
    }
    VirtualCamera* Cam(const char* name, int priority, glm::vec3 pos, float fov) {
        vx::SceneObject* o = Make(name);
        o->GetTransform()->SetPosition(pos);
        auto* c = o->AddComponent<VirtualCamera>();
        c->priority = priority;
        c->fieldOfView = fov;
        return c;
    }
    glm::vec3 CamPos() const { return camera->GetTransform()->Position(); }
    void Frames(int n) { Step(n, Dt); }
};

TEST_F(BlenderTest, ShowsTheLiveCameraAtOnceOnTheFirstFrame) {
    Frames(1);
    EXPECT_EQ(blender->LiveCamera(), a);
    EXPECT_FALSE(blender->IsBlending());
    EXPECT_EQ(CamPos(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.f);
}

TEST_F(BlenderTest, LinearBlendTakesTheBlendTime) {
    Frames(1);
    b->priority = 20;
    Frames(32);  // half a second of a one-second blend
    EXPECT_EQ(blender->LiveCamera(), b);
    EXPECT_TRUE(blender->IsBlending());
    // Halfway, x is 0.5 * 10 and the field of view 40 + 0.5 * 40.
    EXPECT_NEAR(CamPos().x, 5.f, 1e-4f);
    EXPECT_NEAR(camera->fieldOfView, 60.f, 1e-3f);
    const glm::vec3 f = camera->GetTransform()->Rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::length(f - glm::normalize(glm::vec3(1, 0, 1))), 0.f, 1e-4f);  // halfway round to +X
    // Now 63 of 64 frames are done: x is about 9.84, one frame short of B.
    Frames(31);
    EXPECT_TRUE(blender->IsBlending());
    EXPECT_LT(CamPos().x, 10.f);
    Frames(1);
    EXPECT_FALSE(blender->IsBlending());
    EXPECT_EQ(CamPos(), glm::vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.f);
}

TEST_F(BlenderTest, CutSwitchesAtOnce) {
    blender->defaultBlend = BlendStyle::Cut;
    Frames(1);
    b->priority = 20;
    Frames(1);
    EXPECT_FALSE(blender->IsBlending());
    EXPECT_EQ(CamPos(), glm::vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.f);
}

TEST_F(BlenderTest, ABlendTurnedBackStartsFromThePictureShown) {
    Frames(1);
    b->priority = 20;
    Frames(32);
    const float shown = CamPos().x;
    b->priority = 0;  // back to A halfway through
    Frames(1);
    // The new blend starts at the shown x of 5 and takes a full second of its own: one frame in, x
    // is 5 * 63 / 64 = 4.92. Starting from B's position would jump to about 9.84.
    EXPECT_NEAR(CamPos().x, shown * (1.f - static_cast<float>(Dt)), 1e-4f);
    Frames(63);
    EXPECT_EQ(CamPos(), glm::vec3(0.f));
    EXPECT_FALSE(blender->IsBlending());
}

TEST_F(BlenderTest, TheBlendTracksAMovingTarget) {
    Frames(1);
    b->priority = 20;
    Frames(32);
    b->GetTransform()->SetPosition({20, 0, 0});
    Frames(1);
    const float t = 33.f / 64.f;
    // 20 * 33 / 64 is 10.31; a blend that kept B's first position would stand at 5.16.
    EXPECT_NEAR(CamPos().x, 20.f * t, 1e-3f);
}

TEST_F(BlenderTest, BlendsWaitWhileGameTimeStandsUnlessTheyIgnoreIt) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        blender->ignoreTimeScale = ignore;
        // Both passes share one scene, so A is made live again by a cut. With a linear blend the
        // second pass would begin in the middle of a move back from B.
        a->priority = 10;
        b->priority = 5;
        blender->defaultBlend = BlendStyle::Cut;
        Frames(1);
        blender->defaultBlend = BlendStyle::Linear;
        vx::Time::SetTimeScale(0.f);
        b->priority = 20;
        Frames(64);
        EXPECT_EQ(blender->IsBlending(), !ignore);
        // The time scale is global, so it is put back before the next pass.
        vx::Time::SetTimeScale(1.f);
    }
}

TEST_F(BlenderTest, NoLiveCameraLeavesTheCameraWhereItIs) {
    Frames(1);
    a->Object()->SetActive(false);
    b->Object()->SetActive(false);
    // Away from both virtual cameras, so a write by the blender would show.
    camera->GetTransform()->SetPosition({7, 7, 7});
    Frames(2);
    EXPECT_EQ(blender->LiveCamera(), nullptr);
    EXPECT_EQ(CamPos(), glm::vec3(7, 7, 7));
}

TEST_F(BlenderTest, TheBlenderStepsTheVirtualCamerasOncePerFrame) {
    vx::SceneObject* target = Make("Target");
    a->follow = target->GetTransform();
    a->followOffset = glm::vec3(0.f);
    a->followDamping = glm::vec3(0.5f);
    CameraBlender* second =
        Make("Second")->AddComponent<CameraBlender>();  // a second blender must not step again
    Frames(1);
    target->GetTransform()->SetPosition({0, 0, 10});
    Frames(32);
    // 32 frames are 0.5 seconds, one damping time, so A has covered 1 - 1/e of the way: z is 6.32.
    // Stepping it once per blender would double the time and give 8.65.
    EXPECT_NEAR(CamPos().z, 10.f - 10.f * std::exp(-1.f), 1e-3f);
    EXPECT_EQ(second->LiveCamera(), a);
}

TEST_F(BlenderTest, TemplateFieldsRead) {
    for (auto [text, style] :
         {std::pair{R"("Cut")", BlendStyle::Cut}, std::pair{R"("linear")", BlendStyle::Linear},
          std::pair{"0", BlendStyle::Cut}}) {
        SCOPED_TRACE(text);
        // `text` is spliced in as raw JSON, so the string cases carry their own quotes and 0
        // arrives as a number.
        const nlohmann::json j =
            nlohmann::json::parse(std::string(R"({"name":"Main","components":[{"type":"Camera"},
            {"type":"CameraBlender","blendTime":2.5,"ignoreTimeScale":true,"defaultBlend":)") +
                                  text + "}]}");
        auto tree = vx::AssetStore::Get().BuildTree(vx::AssetJson::View(j), "test.json");
        auto* bl = tree->GetComponent<CameraBlender>();
        ASSERT_NE(bl, nullptr);
        EXPECT_EQ(bl->defaultBlend, style);
        EXPECT_FLOAT_EQ(bl->blendTime, 2.5f);
        EXPECT_TRUE(bl->ignoreTimeScale);
    }
    const nlohmann::json bad =
        nlohmann::json::parse(R"({"components":[{"type":"CameraBlender","defaultBlend":"Smooth"}]})");
    // An unknown style name must fail the load rather than fall back to a default.
    EXPECT_THROW(vx::AssetStore::Get().BuildTree(vx::AssetJson::View(bad), "test.json"), vx::ContentError);
}

}  // namespace
