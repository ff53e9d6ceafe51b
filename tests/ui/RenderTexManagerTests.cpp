/*
 * Builds canvases of raw images, has RenderTexManager and RenderWeaponView give them a render
 * scene, a camera and a texture, then checks names, places, sizes and ownership. The chain under
 * test runs from a raw image through its view to a render scene under the manager, whose camera
 * draws into a pooled texture that the raw image shows. The manager and the texture pool are
 * shared state, so the fixture empties the pool around each test and the counts start from zero.
 * Destruction is checked only after a Step. The last tests ask which cameras a frame would draw
 * and which light each camera gets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "platform/core/ContentError.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/EngineFixture.h"
#include "ui/RenderTexManager.h"
#include "ui/RenderWeaponView.h"

namespace {

using glm::vec3;

// Each of the three components must agree to within 0.001. The tolerance is absolute, which leaves
// room for the rounding that transforms and Euler angles bring.
bool Near(vec3 a, vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-3f));
}

/// A 540 x 960 screen with one canvas (1080 x 1920 units); no graphics device is needed.
class PreviewTest : public vxtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // UI state and pooled textures live outside the fixture, so what an earlier test left
        // would otherwise show up in the in-use and free counts.
        vx::UiSystem::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
        vx::Screen::SetSize(540, 960);
        canvas = Make("UI");
        canvas->AddComponent<vx::RectTransform>();
        canvas->AddComponent<vx::Canvas>();
    }
    void TearDown() override {
        // The base tear-down comes before the pool is emptied, the reverse of the order in SetUp.
        EngineTest::TearDown();
        vx::UiSystem::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
    }
    /// A raw image of `size` units, its lower-left corner at `at` (canvas units from the lower left).
    vx::RawImage* Image(glm::vec2 size, glm::vec2 at = {100, 100}, vx::Transform* parent = nullptr) {
        // A parent is passed when the image has to be clipped by a mask or destroyed together with
        // a window; otherwise it hangs directly on the canvas.
        vx::SceneObject* o = Make("RawImage", parent ? parent : canvas->GetTransform());
        auto* rt = o->AddComponent<vx::RectTransform>();
        // With both anchors and the pivot in the lower-left corner, anchoredPosition is that
        // corner itself and sizeDelta is the full size. With stretched anchors sizeDelta would be
        // a difference from the parent's size.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return o->AddComponent<vx::RawImage>();
    }
    // Goes through GetInstance, so it suits tests that expect a manager; a test that wants to see
    // it gone must read _instance instead.
    static vx::Transform* Manager() { return RenderTexManager::GetInstance()->GetTransform(); }
    vx::SceneObject* canvas = nullptr;
};

TEST_F(PreviewTest, RenderScenesAreNumberedAndSpacedFiftyApartUnderTheManager) {
    RenderTexManager* m = RenderTexManager::GetInstance();
    EXPECT_EQ(m->Object()->Name(), "RenderTexManager");
    EXPECT_TRUE(Near(m->GetTransform()->Position(), {100, 100, 0}));
    EXPECT_EQ(RenderTexManager::GetInstance(), m) << "one manager";
    vx::Transform* r1 = m->CreateRender();
    vx::Transform* r2 = m->CreateRender();
    EXPECT_EQ(r1->Object()->Name(), "render1");
    // Scene number n stands at local x = 50 * n, so the first one is already 50 away from the
    // manager.
    EXPECT_TRUE(Near(r1->LocalPosition(), {50, 0, 0}));
    EXPECT_EQ(r2->Object()->Name(), "render2");
    EXPECT_TRUE(Near(r2->LocalPosition(), {100, 0, 0}));
    // World place is the manager's (100, 100, 0) plus the local (100, 0, 0). This holds only while
    // the manager is neither turned nor scaled.
    EXPECT_TRUE(Near(r2->Position(), {200, 100, 0}));
    EXPECT_TRUE(Near(r2->LocalScale(), {1, 1, 1}));
    EXPECT_NE(r1->Find("Point"), nullptr) << "the template's mount";
    ASSERT_NE(r1->Object()->GetComponentInChildren<vx::Camera>(), nullptr);
}

TEST_F(PreviewTest, ATextureIsTwiceTheRawImageWithSixteenBitDepth) {
    struct Case {
        glm::vec2 size;
        int w, h;
    };
    // The size is cut to whole canvas units before it is doubled: 75.6 becomes 75 and then 150,
    // where doubling first would give 151. Units count here, not pixels: 120 units cover 60 pixels
    // on this screen and still get a texture of 240.
    const Case cases[] = {{{120, 120}, 240, 240}, {{75.6f, 50.2f}, 150, 100}, {{300, 90}, 600, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        vx::RawImage* img = Image(c.size);
        vx::Transform* render = RenderTexManager::GetInstance()->InitForView(img, 1.f);
        auto* view = img->Object()->GetComponent<RenderWeaponView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->render.Get(), render);
        vx::RenderTexture* t = view->Texture();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Width(), c.w);
        EXPECT_EQ(t->Height(), c.h);
        EXPECT_EQ(t->DepthBits(), 16);
        vx::Camera* cam = render->Object()->GetComponentInChildren<vx::Camera>();
        EXPECT_EQ(view->RenderCamera(), cam);
        // The camera's target and the raw image's source must be one and the same texture, or the
        // image would show something other than what its camera draws.
        EXPECT_EQ(cam->targetTexture.Get(), t);
        EXPECT_EQ(img->renderTexture.Get(), t);
        EXPECT_FLOAT_EQ(cam->orthographicSize, 1.f);
        // This flag is what lets the renderer leave the camera out while its raw image cannot be
        // seen.
        EXPECT_TRUE(cam->drawWhenShown);
    }
}

TEST_F(PreviewTest, AStretchedRawImageTakesItsLaidOutSize) {
    vx::SceneObject* frame = Make("Frame", canvas->GetTransform());
    auto* fr = frame->AddComponent<vx::RectTransform>();
    fr->sizeDelta = {300, 200};
    vx::SceneObject* o = Make("RawImage", frame->GetTransform());
    auto* rt = o->AddComponent<vx::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // The laid-out size is 300 - 20 = 280 by 200 - 40 = 160 units, which gives a texture of 560 x
    // 320. Taking sizeDelta for the size would give negative numbers. No frame has run before the
    // set-up, so the size has to be right at the time of the call.
    rt->sizeDelta = {-20, -40};  // 10 and 20 units in from each side
    auto* img = o->AddComponent<vx::RawImage>();
    RenderTexManager::GetInstance()->InitForView(img, 2.f);
    vx::RenderTexture* t = o->GetComponent<RenderWeaponView>()->Texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 560);
    EXPECT_EQ(t->Height(), 320);
}

TEST_F(PreviewTest, ClosingTheCellsLeavesNoRenderSceneAndTheNextStartsAtTheFirstPlace) {
    vx::SceneObject* window = Make("Window", canvas->GetTransform());
    window->AddComponent<vx::RectTransform>();
    for (int i = 0; i < 3; ++i)
        RenderTexManager::GetInstance()->InitForView(Image({120, 120}, {0, 0}, window->GetTransform()), 1.f);
    EXPECT_EQ(Manager()->ChildCount(), 3);
    EXPECT_EQ(vx::RenderTexture::TemporaryInUse(), 3);
    // Only the window is destroyed. The render scenes hang under the manager, not under the
    // window, so they go only if each view cleans up its own.
    vx::Destroy(window);
    Step();
    EXPECT_EQ(Manager()->ChildCount(), 0) << "the render scenes go with their raw images";
    EXPECT_EQ(vx::RenderTexture::TemporaryInUse(), 0) << "and their textures go back to the pool";
    EXPECT_EQ(vx::RenderTexture::TemporaryFree(), 3);
    // With no live scene left the numbering begins at 1 again. The image has the size of the three
    // pooled textures, so one of them is taken and two stay free.
    vx::Transform* again = RenderTexManager::GetInstance()->InitForView(Image({120, 120}), 1.f);
    EXPECT_EQ(again->Object()->Name(), "render1");
    EXPECT_TRUE(Near(again->LocalPosition(), {50, 0, 0}));
    EXPECT_EQ(vx::RenderTexture::TemporaryFree(), 2) << "a pooled texture of the same size was taken";
}

TEST_F(PreviewTest, ANewSceneNeverTakesThePlaceOfALiveOne) {
    std::vector<vx::RawImage*> imgs;
    for (int i = 0; i < 3; ++i) {
        imgs.push_back(Image({120, 120}));
        RenderTexManager::GetInstance()->InitForView(imgs.back(), 1.f);
    }
    vx::Destroy(imgs[0]->Object());  // render1 goes, render2 and render3 stay
    Step();
    // The lowest free number is used. Counting the live scenes instead would give 2 + 1 = 3 and
    // put the new scene on top of render3.
    vx::Transform* next = RenderTexManager::GetInstance()->InitForView(Image({120, 120}), 1.f);
    EXPECT_EQ(next->Object()->Name(), "render1");
    EXPECT_TRUE(Near(next->LocalPosition(), {50, 0, 0}));
    // Numbers 1 to 3 are now all taken, so the next is 4, at x = 4 * 50 = 200.
    vx::Transform* after = RenderTexManager::GetInstance()->InitForView(Image({120, 120}), 1.f);
    EXPECT_EQ(after->Object()->Name(), "render4");
    EXPECT_TRUE(Near(after->LocalPosition(), {200, 0, 0}));
}

TEST_F(PreviewTest, FiftyOpenAndCloseCyclesReuseTheSamePooledTextures) {
    const int baseline = vx::RenderTexture::TemporaryInUse();
    std::vector<const vx::RenderTexture*> first;
    for (int cycle = 0; cycle < 50; ++cycle) {
        vx::SceneObject* window = Make("Window", canvas->GetTransform());
        window->AddComponent<vx::RectTransform>();
        std::vector<const vx::RenderTexture*> now;
        for (int i = 0; i < 4; ++i) {
            vx::RawImage* img = Image({120, 120}, {0, 0}, window->GetTransform());
            RenderTexManager::GetInstance()->InitForView(img, 1.f);
            now.push_back(img->renderTexture.Get());
        }
        // The first cycle fills the pool; every cycle, this one included, is compared with its
        // textures.
        if (cycle == 0) first = now;
        Step();
        vx::Destroy(window);
        Step();
        ASSERT_EQ(vx::RenderTexture::TemporaryInUse(), baseline) << "cycle " << cycle;
        // A pool that made new textures each time would hold 8 after the second cycle.
        ASSERT_EQ(vx::RenderTexture::TemporaryFree(), 4) << "cycle " << cycle << ": the pool does not grow";
        ASSERT_EQ(Manager()->ChildCount(), 0);
        // The pool may hand the textures out in another order, so both lists are sorted by address
        // and compared as sets. The copy leaves the recorded list as it was.
        std::sort(now.begin(), now.end());
        std::vector<const vx::RenderTexture*> was = first;
        std::sort(was.begin(), was.end());
        ASSERT_EQ(now, was) << "cycle " << cycle << ": the same four textures serve again";
    }
}

TEST_F(PreviewTest, SetUpVariantsPlaceTheObjectAndTheCamera) {
    // One row for each set-up form: the camera placement and size expected afterwards, and whether
    // the returned transform is checked.
    struct Case {
        const char* name;
        vec3 camPos;
        vec3 camEuler;
        float size;
        bool returnsScene;
    };
    // The template's camera sits at (0, 0, 10) turned (0, 180, 0).
    const Case cases[] = {{"view", {0, 0, 10}, {0, 180, 0}, 1.5f, false},
                          {"main camera", {0, 8.45f, -20}, {0, 180, 0}, 9.f, true},
                          {"shop", {0, 0, 10}, {0, 180, 0}, 2.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects its scene to be called render1, so the engine and the pool start
        // afresh. The canvas is then made anew, because Image() uses it as the default parent.
        vx::Engine::Get().Reset();
        vx::RenderTexture::ReleaseAllTemporaries();
        canvas = Make("UI");
        canvas->AddComponent<vx::RectTransform>();
        canvas->AddComponent<vx::Canvas>();
        RenderTexManager* m = RenderTexManager::GetInstance();
        vx::RawImage* img = Image({100, 50});
        vx::Transform* obj = Make("Model")->GetTransform();
        const vec3 at{0.5f, -1, 2};
        vx::Transform* got = nullptr;
        if (std::string(c.name) == "view")
            m->InitForView(obj, img, at, c.size);
        else if (std::string(c.name) == "main camera")
            got = m->InitForViewForMainCamera(obj, img, at);
        else
            got = m->InitForShowShop(obj, img, at, c.size);
        // The scene is reached through the model's new parent, which works for all three forms,
        // including the one whose result is not kept.
        vx::Transform* scene = obj->Parent();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->Object()->Name(), "render1");
        EXPECT_EQ(scene->Parent(), m->GetTransform());
        if (c.returnsScene) {
            EXPECT_EQ(got, scene);
        }
        EXPECT_TRUE(Near(obj->LocalPosition(), at));
        vx::Camera* cam = scene->Object()->GetComponentInChildren<vx::Camera>();
        ASSERT_NE(cam, nullptr);
        EXPECT_TRUE(Near(cam->GetTransform()->LocalPosition(), c.camPos));
        EXPECT_TRUE(Near(cam->GetTransform()->LocalEulerAngles(), c.camEuler));
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.size);
        auto* view = img->Object()->GetComponent<RenderWeaponView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->render.Get(), scene);
        EXPECT_EQ(cam->targetTexture.Get(), img->renderTexture.Get());
        EXPECT_EQ(img->renderTexture->Width(), 200);
        EXPECT_EQ(img->renderTexture->Height(), 100);
    }
}

TEST_F(PreviewTest, InitRenderWeaponFormsPickTheCameraAndItsSize) {
    RenderTexManager* m = RenderTexManager::GetInstance();
    vx::Transform* scene = m->CreateRender();
    vx::Camera* own = scene->Object()->GetComponentInChildren<vx::Camera>();
    // The starting sizes 3 and 4 differ from the 0.75 passed in, which tells a size that was set
    // from one that was left alone.
    own->orthographicSize = 3.f;
    auto* other = Make("Other")->AddComponent<vx::Camera>();
    other->orthographicSize = 4.f;
    struct Case {
        int form;
        vx::Camera* want;
        float size;
    };
    // The order of the cases matters: form 2 passes no size and finds the 0.75 left by form 0. Run
    // first, it would find 3.
    const Case cases[] = {{0, own, 0.75f}, {1, other, 4.f}, {2, own, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        vx::RawImage* img = Image({60, 60});
        auto* view = img->Object()->AddComponent<RenderWeaponView>();
        if (c.form == 0) view->InitRenderWeapon(scene, img, 0.75f);
        if (c.form == 1) view->InitRenderWeapon(scene, img, other);
        if (c.form == 2) view->InitRenderWeapon(scene, img);  // keeps what the first form set
        EXPECT_EQ(view->RenderCamera(), c.want);
        EXPECT_FLOAT_EQ(c.want->orthographicSize, c.size);
        EXPECT_EQ(c.want->targetTexture.Get(), img->renderTexture.Get());
        EXPECT_EQ(view->render.Get(), scene);
        // The scene is shared by the three views here: keep it when the views go.
        view->render = nullptr;
    }
}

TEST_F(PreviewTest, ASecondSetUpGivesTheFirstTextureBack) {
    RenderTexManager* m = RenderTexManager::GetInstance();
    vx::RawImage* img = Image({120, 120});
    vx::Transform* first = m->CreateRender();
    vx::Transform* second = m->CreateRender();
    auto* view = img->Object()->AddComponent<RenderWeaponView>();
    view->InitRenderWeapon(first, img, 1.f);
    // The view already holds a scene and a texture here, and must let go of both before it takes
    // the new ones.
    view->InitRenderWeapon(second, img, 1.f);
    EXPECT_EQ(vx::RenderTexture::TemporaryInUse(), 1);
    EXPECT_EQ(first->Object()->GetComponentInChildren<vx::Camera>()->targetTexture.Get(), nullptr)
        << "the old camera no longer draws into a texture that went back to the pool";
    // The old scene is counted only after a frame has run, when pending destruction has been
    // carried out.
    Step();
    EXPECT_EQ(m->GetTransform()->ChildCount(), 1) << "the view owns one render scene: the old one went";
}

TEST_F(PreviewTest, ARenderSceneWithoutACameraIsAContentError) {
    vx::RawImage* img = Image({120, 120});
    vx::Transform* bare = Make("Bare")->GetTransform();
    auto* view = img->Object()->AddComponent<RenderWeaponView>();
    EXPECT_THROW(view->InitRenderWeapon(bare, img, 1.f), vx::ContentError);
    EXPECT_THROW(view->InitRenderWeapon(bare, img), vx::ContentError);
    // The cast names the camera form of the call, so a null camera is tested and not some other
    // overload.
    EXPECT_THROW(view->InitRenderWeapon(bare, img, static_cast<vx::Camera*>(nullptr)), vx::ContentError);
    EXPECT_THROW(RenderTexManager::GetInstance()->InitForView(nullptr, 1.f), vx::ContentError);
    // A refused set-up must not keep a texture, since no finished view would be there to give it
    // back later.
    EXPECT_EQ(vx::RenderTexture::TemporaryInUse(), 0) << "nothing taken on a refused set-up";
}

TEST_F(PreviewTest, TheManagerGoingFirstStillReturnsEveryTexture) {
    for (int i = 0; i < 2; ++i) RenderTexManager::GetInstance()->InitForView(Image({120, 120}), 1.f);
    // The render scenes and their cameras go with the manager while the raw images and their views
    // live on. The views must then return their textures without a scene to work on.
    vx::Destroy(RenderTexManager::GetInstance()->Object());  // a scene unload takes the manager first
    Step();
    // Read directly, because asking GetInstance could bring a new manager into being and hide the
    // result.
    EXPECT_EQ(RenderTexManager::_instance.Get(), nullptr);
    vx::Destroy(canvas);
    Step();
    EXPECT_EQ(vx::RenderTexture::TemporaryInUse(), 0);
}

// Which preview cameras draw is decided on the CPU from the frame's UI, so it holds without a device.
TEST_F(PreviewTest, OnlyPreviewsVisibleOnScreenDrawTheirCamera) {
    auto* race = Make("Main Camera")->AddComponent<vx::Camera>();
    // A scroll view: a viewport mask over the left half of the screen, its content wider than it.
    vx::SceneObject* viewport = Make("Viewport", canvas->GetTransform());
    auto* vr = viewport->AddComponent<vx::RectTransform>();
    vr->anchorMin = vr->anchorMax = vr->pivot = {0, 0};
    // The mask spans x from 0 to 540 of the canvas's 1080 units. The first image covers 100 to 220
    // and is inside; the second covers 700 to 820, on screen but cut away entirely.
    vr->sizeDelta = {540, 1920};
    viewport->AddComponent<vx::RectMask>();
    vx::RawImage* inView = Image({120, 120}, {100, 100}, viewport->GetTransform());
    vx::RawImage* masked = Image({120, 120}, {700, 100}, viewport->GetTransform());  // on screen, outside
    vx::RawImage* offScreen = Image({120, 120}, {-400, 100});
    vx::RawImage* faded = Image({120, 120}, {100, 600});
    faded->Object()->AddComponent<vx::CanvasGroup>()->alpha = 0.f;
    vx::RawImage* hidden = Image({120, 120}, {100, 900});
    RenderTexManager* m = RenderTexManager::GetInstance();
    for (vx::RawImage* i : {inView, masked, offScreen, faded, hidden}) m->InitForView(i, 1.f);
    // Switched off only after its set-up, so that it owns a camera that the plan has to skip.
    hidden->Object()->SetActive(false);
    auto cameraOf = [](vx::RawImage* i) {
        return i->Object()->GetComponent<RenderWeaponView>()->RenderCamera();
    };

    vx::SceneRenderer& r = vx::SceneRenderer::Get();
    std::vector<vx::Camera*> planned;
    auto plan = [&] {
        // The lambda refills one list, so each check sees the latest plan only.
        planned.clear();
        for (vx::Camera* c : r.PlanFrame()) planned.push_back(c);
    };
    plan();
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0], cameraOf(inView)) << "cameras with a texture draw before the screen's";
    EXPECT_EQ(planned[1], race);
    // Of six cameras, the five previews and the race camera, two are planned; the masked,
    // off-screen, faded and hidden previews make up the four.
    EXPECT_EQ(r.SkippedCameras(), 4);

    // Scrolling the masked one into the viewport brings its camera back the same frame.
    masked->Object()->GetComponent<vx::RectTransform>()->anchoredPosition = {300, 100};
    // Any alpha above zero counts as visible. The other image now covers x from 300 to 420, inside
    // the mask, so four cameras are planned and only the off-screen and hidden ones are skipped.
    faded->Object()->GetComponent<vx::CanvasGroup>()->alpha = 0.5f;
    plan();
    EXPECT_EQ(planned.size(), 4u);
    EXPECT_NE(std::find(planned.begin(), planned.end(), cameraOf(masked)), planned.end());
    EXPECT_NE(std::find(planned.begin(), planned.end(), cameraOf(faded)), planned.end());
    EXPECT_EQ(r.SkippedCameras(), 2);

    // A camera drawing into a texture that no preview asked to gate keeps drawing.
    cameraOf(offScreen)->drawWhenShown = false;
    // The image is still off screen; only the cleared flag brings its camera back, which leaves
    // the hidden preview as the single one skipped.
    plan();
    EXPECT_NE(std::find(planned.begin(), planned.end(), cameraOf(offScreen)), planned.end());
    EXPECT_EQ(r.SkippedCameras(), 1);
}

}  // namespace

namespace {

TEST_F(PreviewTest, PreviewCamerasAreLitByTheirOwnLightAndTheRaceByTheSun) {
    vx::SceneObject* sunObj = Make("Directional Light");  // the game scene's sun comes first
    auto* sun = sunObj->AddComponent<vx::Light>();
    auto* race = Make("Main Camera")->AddComponent<vx::Camera>();
    // All layers but the preview layer. The preview camera's mask is the exact opposite, so
    // neither camera sees what the other draws.
    race->cullingMask = ~(1 << RenderTexManager::RenderLayer);
    vx::Transform* scene = RenderTexManager::GetInstance()->CreateRender();
    auto* previewLight = scene->Object()->GetComponentInChildren<vx::Light>();
    ASSERT_NE(previewLight, nullptr) << "the render template brings its own light";
    EXPECT_EQ(previewLight->Object()->Layer(), RenderTexManager::RenderLayer);
    vx::Camera* preview = scene->Object()->GetComponentInChildren<vx::Camera>();
    EXPECT_EQ(preview->cullingMask, 1 << RenderTexManager::RenderLayer);
    // The sun was made first, yet the preview camera gets the other light: a light on a layer the
    // camera's mask includes goes before creation order.
    EXPECT_EQ(vx::Light::ForCamera(*preview), previewLight);
    EXPECT_EQ(vx::Light::ForCamera(*race), sun) << "the preview light never lights the race";
    auto* all = Make("Everything")->AddComponent<vx::Camera>();
    EXPECT_EQ(vx::Light::ForCamera(*all), sun) << "no light of its own: the first it sees";
    // With the sun off, no active light is on a layer the race camera sees. The choice then falls
    // back to the first light in the scene whatever its layer, so the race is not left without
    // one.
    sunObj->SetActive(false);
    EXPECT_EQ(vx::Light::ForCamera(*race), previewLight) << "nothing it sees: the scene's first light";
}

}  // namespace
