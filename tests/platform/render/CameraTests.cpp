/*
 * Checks the camera's mapping between world and screen in both directions, the choice of the main
 * camera, and the pool of temporary render textures. Camera tests share a 540 by 960 screen set
 * before each one, which puts the view axis at pixel (270, 480). The pool test needs no engine
 * fixture, but the pool is shared by the whole program, so it empties it first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "tests/EngineFixture.h"

namespace {

class CameraTest : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vx::Screen::SetSize(540, 960);
    }
    vx::Camera* MakeCamera(const char* tag = "Untagged") {
        vx::SceneObject* o = Make("Camera");
        o->SetTag(tag);
        return o->AddComponent<vx::Camera>();
    }
};

TEST_F(CameraTest, LooksAlongPlusZWithPlusXToTheRightAndPlusYUp) {
    vx::Camera* c = MakeCamera();
    const glm::vec3 centre = c->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 270.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f, 1e-3f);
    // The third value is the depth along the view axis in world units, not a 0 to 1 depth.
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    EXPECT_GT(c->WorldToScreenPoint({1, 0, 10}).x, 270.f);
    EXPECT_LT(c->WorldToScreenPoint({0, 1, 10}).y, 480.f) << "pixels count down from the top";
    // The top edge of the view is half the field of view above the axis.
    const float top = 10.f * std::tan(glm::radians(30.f));
    // A height of 10 * tan(30) is about 5.77 at distance 10. It meets the top pixel row only if
    // the default field is 60 degrees and measured vertically.
    EXPECT_NEAR(c->WorldToScreenPoint({0, top, 10}).y, 0.f, 1e-2f);
}

TEST_F(CameraTest, ScreenPointsFollowEveryMoveAndFieldChange) {
    vx::Camera* c = MakeCamera();
    vx::SceneObject* rig = Make("Rig");
    // Hanging the camera under a rig lets a later change move it without touching its own
    // transform.
    c->GetTransform()->SetParent(rig->GetTransform());
    // The point is off the view axis on purpose, since one on the axis would stay at the screen
    // centre when the field of view changes.
    const glm::vec3 p{2, 1, 12};
    // What a camera made fresh with the same pose and fields shows.
    auto fresh = [&] {
        vx::Camera* f = MakeCamera();
        f->GetTransform()->SetPosition(c->GetTransform()->Position());
        f->GetTransform()->SetRotation(c->GetTransform()->Rotation());
        f->fieldOfView = c->fieldOfView;
        f->orthographic = c->orthographic;
        f->orthographicSize = c->orthographicSize;
        f->nearClipPlane = c->nearClipPlane;
        f->farClipPlane = c->farClipPlane;
        const glm::vec3 s = f->WorldToScreenPoint(p);
        // Each call makes a new camera, so it is removed again once its answer is taken.
        vx::Engine::Get().Destroy(f->Object());
        return s;
    };
    // The changes build on each other and their order matters: the field of view must change while
    // the camera is still in perspective, and the orthographic size only after the switch, or
    // neither would move the point.
    const std::vector<std::function<void()>> changes = {
        [&] {
            c->GetTransform()->SetPosition({0, 1, -3});
        },
        [&] {
            rig->GetTransform()->SetEulerAngles({0, 10, 0});
        },  // a move from above
        [&] { c->fieldOfView = 40.f; },
        [&] { vx::Screen::SetSize(540, 1170); },
        [&] { c->orthographic = true; },
        [&] { c->orthographicSize = 3.f; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // This read right before the change makes sure that a matrix kept from it would be out of
        // date afterwards and show up in the comparisons.
        const glm::vec3 before = c->WorldToScreenPoint(p);
        changes[i]();
        const glm::vec3 after = c->WorldToScreenPoint(p);
        EXPECT_NE(after, before) << "change " << i;
        // The check is exact: the changed camera must give the very numbers of a new one with the
        // same state.
        EXPECT_EQ(after, fresh()) << "change " << i;
    }
}

TEST_F(CameraTest, ScreenRaysGoBackThroughTheirPixel) {
    vx::Camera* c = MakeCamera();
    c->GetTransform()->SetPosition({1, 4, -6});
    c->GetTransform()->SetEulerAngles({20, 15, 0});
    for (const glm::vec2 px : {glm::vec2(270, 480), glm::vec2(10, 20), glm::vec2(530, 900)}) {
        glm::vec3 o, d;
        c->ScreenPointToRay(px.x, px.y, o, d);
        EXPECT_NEAR(glm::length(d), 1.f, 1e-5f);
        // Any point along the ray must land on the pixel it came from, and 25 units out is one
        // such point.
        const glm::vec3 back = c->WorldToScreenPoint(o + d * 25.f);
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
    }
    c->orthographic = true;
    c->orthographicSize = 4;
    // The orthographic size is half the view's height, so a point 4 units up lies on the top edge,
    // y = 0. Adding Forward puts it in front of the camera, off its own plane.
    EXPECT_NEAR(c->WorldToScreenPoint(c->GetTransform()->Position() + c->GetTransform()->Up() * 4.f +
                                      c->GetTransform()->Forward())
                    .y,
                0.f, 1e-2f);
}

TEST_F(CameraTest, MainIsTheActiveTaggedCameraAndTargetsSetTheAspect) {
    MakeCamera();
    // A camera exists, but without the MainCamera tag it does not count.
    EXPECT_EQ(vx::Camera::Main(), nullptr);
    vx::Camera* main = MakeCamera("MainCamera");
    EXPECT_EQ(vx::Camera::Main(), main);
    main->Object()->SetActive(false);
    EXPECT_EQ(vx::Camera::Main(), nullptr);
    main->Object()->SetActive(true);
    EXPECT_FLOAT_EQ(main->Aspect(), 540.f / 960.f);
    vx::RenderTexture* rt = vx::RenderTexture::GetTemporary(240, 120, 16);
    main->targetTexture = rt;
    // The target's shape replaces the screen's: 240 / 120 = 2 instead of 540 / 960 = 0.5625.
    EXPECT_FLOAT_EQ(main->Aspect(), 2.f);
    // Layer 31 is the top bit of the mask, and the default mask must include it.
    EXPECT_TRUE(main->SeesLayer(31));
    main->cullingMask = 1 << 5;
    EXPECT_TRUE(main->SeesLayer(5));
    EXPECT_FALSE(main->SeesLayer(0));
    vx::RenderTexture::ReleaseTemporary(rt);
}

TEST(RenderTexturePool, ReleasedTexturesAreReusedBySize) {
    // Textures left in the pool by earlier tests would spoil the counts below.
    vx::RenderTexture::ReleaseAllTemporaries();
    vx::RenderTexture* a = vx::RenderTexture::GetTemporary(240, 240, 16);
    vx::RenderTexture* b = vx::RenderTexture::GetTemporary(240, 240, 16);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Width(), 240);
    EXPECT_EQ(a->DepthBits(), 16);
    EXPECT_EQ(vx::RenderTexture::TemporaryInUse(), 2);
    vx::RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(vx::RenderTexture::TemporaryFree(), 1);
    EXPECT_EQ(vx::RenderTexture::GetTemporary(240, 240, 16), a) << "same size: the released one comes back";
    vx::RenderTexture* c = vx::RenderTexture::GetTemporary(120, 240, 16);
    // The free list is empty by now and the width differs, so a new texture is due.
    EXPECT_NE(c, a);
    vx::RenderTexture::ReleaseTemporary(b);
    vx::RenderTexture::ReleaseTemporary(b);  // twice: ignored with a warning
    // Counting the second release would list b twice and could hand one texture to two users.
    EXPECT_EQ(vx::RenderTexture::TemporaryFree(), 1);
    vx::Ref<vx::RenderTexture> held(c);
    // This frees textures still in use as well, so the plain pointers a, b and c must not be
    // followed after it. The Ref notices by itself.
    vx::RenderTexture::ReleaseAllTemporaries();
    EXPECT_FALSE(held) << "a handle to a freed texture reads as none";
}

}  // namespace
