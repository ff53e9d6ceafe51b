/*
 * Renders small scenes offscreen and judges them by pixel colours and draw statistics. A test
 * places a camera and objects with the RenderTest helpers, calls Draw, and then samples the frame
 * at screen positions or at world points projected through the camera. Draw must come before any
 * sampling, and again after each scene change, since the pixels and the statistics describe the
 * last frame. Sample points lie on the front faces of objects, which are nearer to the camera than
 * their centres. Expected colours follow from the blending or fog arithmetic.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/RenderDriver.h"
#include "platform/app/Screenshot.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "tests/TempDir.h"
#include "tests/platform/render/OffscreenFixture.h"

namespace {

using glm::vec3;
using glm::vec4;
using vx::Material;

// The blend modes a material switches between, as the game writes them: _SrcBlend, _DstBlend, _ZWrite,
// the three keywords, and the render queue.
enum class Mode { Opaque, Cutout, Fade, Transparent };
void SetMode(Material& m, Mode mode) {
    struct Row {
        int src, dst, zwrite;
        bool test, blend, premul;
        int queue;
    };
    // Rows are picked by the numeric value of Mode, so their order must follow the enum.
    const Row rows[] = {{1, 0, 1, false, false, false, -1},
                        {1, 0, 1, true, false, false, 2450},
                        {5, 10, 0, false, true, false, 3000},
                        {1, 10, 0, false, false, true, 3000}};
    const Row& r = rows[static_cast<int>(mode)];
    m.SetInt("_SrcBlend", r.src);
    m.SetInt("_DstBlend", r.dst);
    m.SetInt("_ZWrite", r.zwrite);
    // Keywords are switched off as well as on, so a material that was in another mode keeps
    // nothing from it.
    auto kw = [&m](const char* k, bool on) { on ? m.EnableKeyword(k) : m.DisableKeyword(k); };
    kw("_ALPHATEST_ON", r.test);
    kw("_ALPHABLEND_ON", r.blend);
    kw("_ALPHAPREMULTIPLY_ON", r.premul);
    m.SetRenderQueue(r.queue);
}

// Builds the cameras, boxes and flat-coloured materials the tests share, on a small portrait frame
// of 90 by 160 pixels.
class RenderTest : public vxtest::OffscreenTest {
protected:
    static constexpr int W = 90, H = 160;
    RenderTest() : OffscreenTest(W, H) {}

    vx::Camera* MakeCamera(vec4 background, vec3 pos = vec3(0.f), vec3 euler = vec3(0.f)) {
        vx::SceneObject* o = Make("Camera");
        // Every camera made here gets the main tag, so a test that needs a second one has to retag
        // it.
        o->SetTag("MainCamera");
        o->GetTransform()->SetPosition(pos);
        o->GetTransform()->SetEulerAngles(euler);
        auto* c = o->AddComponent<vx::Camera>();
        c->backgroundColor = background;
        c->farClipPlane = 200.f;
        return c;
    }
    // Adds a MeshFilter with its default shape, which is a box, and returns the renderer; the
    // scene object is reached through it.
    vx::MeshRenderer* Box(vec3 pos, vec3 scale, std::shared_ptr<Material> m, const char* name = "Box") {
        vx::SceneObject* o = Make(name);
        o->GetTransform()->SetPosition(pos);
        o->GetTransform()->SetLocalScale(scale);
        o->AddComponent<vx::MeshFilter>();
        auto* r = o->AddComponent<vx::MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    static std::shared_ptr<Material> Unlit(vec4 c) {
        auto m = std::make_shared<Material>("Unlit");
        m->SetColor(c);
        return m;
    }
};

// Passes when the colours are at most about 0.018 apart as vectors, roughly 4.5 steps of 255,
// which allows for 8-bit rounding and small shader differences. Both arguments are evaluated once,
// and the do/while makes the macro a single statement, so it can be used like a function call.
#define EXPECT_COLOR(actual, expected)                                                                 \
    do {                                                                                               \
        const vec3 a_ = (actual), e_ = (expected);                                                     \
        EXPECT_LE(glm::length(a_ - e_), 2.5f / 255.f * 1.8f)                                           \
            << "got " << a_.r << " " << a_.g << " " << a_.b << ", want " << e_.r << " " << e_.g << " " \
            << e_.b;                                                                                   \
    } while (0)

TEST_F(RenderTest, SkyBackdropShowsItsGradientFromBottomToTop) {
    MakeCamera({0, 0, 0, 1});
    vx::SceneObject* sky = Make("Sky");
    sky->GetTransform()->SetPosition({0, 0, -50});  // behind the camera: the backdrop fills the view anyway
    auto* f = sky->AddComponent<vx::MeshFilter>();
    f->shape = vx::MeshShape::Plane;
    // Changing the shape field has no effect on the mesh by itself; Rebuild applies it.
    f->Rebuild();
    auto* r = sky->AddComponent<vx::MeshRenderer>();
    auto skyMat = std::make_shared<Material>("Sky");
    r->SetSharedMaterial(skyMat);
    vx::MaterialPropertyBlock b;
    b.SetColor("_TopColor", {1, 0, 0, 1});
    b.SetColor("_MidColor", {0, 1, 0, 1});
    b.SetColor("_BottomColor", {0, 0, 1, 1});
    r->SetPropertyBlock(b);
    Draw();
    // Row 0 is the top of the frame, so the top colour is expected there and the bottom colour in
    // row H - 1.
    EXPECT_COLOR(Pixel(W / 2, 0), vec3(1, 0, 0));
    EXPECT_COLOR(Pixel(3, H - 1), vec3(0, 0, 1));
    EXPECT_GT(Pixel(W / 2, H / 2).g, 0.97f);
    EXPECT_NE(skyMat->GetColor("_TopColor"), vec4(1, 0, 0, 1)) << "the block leaves the material alone";
}

TEST_F(RenderTest, FarObjectsTakeTheFogColourAndNearOnesKeepTheirOwn) {
    vx::Camera* cam = MakeCamera({0, 0, 0, 1});
    vx::RenderSettings::fog = true;
    vx::RenderSettings::fogColor = {0.2f, 0.6f, 0.4f, 1.f};
    vx::RenderSettings::fogStartDistance = 5.f;
    vx::RenderSettings::fogEndDistance = 20.f;
    auto lit = std::make_shared<Material>("Standard");
    // The wall's front face is at 59.5, far beyond the fog's end at 20, so only the fog colour is
    // left and its lighting cannot affect the result.
    Box({0, 0, 60}, {80, 80, 1}, lit, "Wall");
    Box({-0.8f, 0, 3}, {0.5f, 0.5f, 0.5f}, Unlit({1, 1, 1, 1}), "Near");
    Box({1.f, 0, 12.5f}, {1.5f, 1.5f, 1}, Unlit({1, 1, 1, 1}), "Middle");
    Draw();
    EXPECT_COLOR(PixelAt(*cam, {0, 2, 59}), vec3(0.2f, 0.6f, 0.4f));
    EXPECT_COLOR(PixelAt(*cam, {-0.8f, 0, 2.75f}), vec3(1, 1, 1));
    // Halfway through the fog: depth 12 gives (12 - 5) / 15 of the fog colour.
    const float f = (12.f - 5.f) / 15.f;
    // The factor is 7 / 15, about 0.467, so white turns into roughly (0.63, 0.81, 0.72).
    EXPECT_COLOR(PixelAt(*cam, {1.f, 0, 12}), glm::mix(vec3(1), vec3(0.2f, 0.6f, 0.4f), f));
}

TEST_F(RenderTest, TransparentModesBlendAndOpaqueModesDoNot) {
    vx::Camera* cam = MakeCamera({0, 0, 1, 1});
    struct Case {
        Mode mode;
        float alpha;
        vec3 want;
    };
    // Over the blue background, half red gives 0.5 red plus 0.5 blue in both blending modes.
    // Opaque ignores its alpha of 0.5, and Cutout drops every pixel at alpha 0.3, so the
    // background shows through.
    const Case cases[] = {{Mode::Opaque, 0.5f, {1, 0, 0}},
                          {Mode::Transparent, 0.5f, {0.5f, 0, 0.5f}},
                          {Mode::Fade, 0.5f, {0.5f, 0, 0.5f}},
                          {Mode::Cutout, 0.3f, {0, 0, 1}}};
    float x = -1.2f;
    for (const Case& c : cases) {
        auto m = Unlit({1, 0, 0, c.alpha});
        SetMode(*m, c.mode);
        Box({x, 0, 5}, {0.6f, 0.6f, 0.1f}, m);
        x += 0.8f;
    }
    Draw();
    // Starts again from the left so that each case is sampled at the box placed for it, at x =
    // -1.2, -0.4, 0.4 and 1.2.
    x = -1.2f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_COLOR(PixelAt(*cam, {x, 0, 4.9f}), c.want);
        x += 0.8f;
    }
}

TEST_F(RenderTest, TransparentSurfacesDrawBackToFront) {
    vx::Camera* cam = MakeCamera({0, 0, 0, 1});
    auto near = Unlit({0, 1, 0, 0.5f});
    auto far = Unlit({1, 0, 0, 0.5f});
    SetMode(*near, Mode::Fade);
    SetMode(*far, Mode::Fade);
    Box({0, 0, 4}, {1, 1, 0.1f}, near, "Near");  // listed first, so only sorting puts it last
    Box({0, 0, 6}, {3, 3, 0.1f}, far, "Far");
    Draw();
    // Far first gives 0.5 red over black, then near adds 0.5 green and halves the red to 0.25. The
    // wrong order would give (0.5, 0.25, 0).
    EXPECT_COLOR(PixelAt(*cam, {0, 0, 3.9f}), vec3(0.25f, 0.5f, 0));
}

TEST_F(RenderTest, CullingMaskAndTargetTextureChooseWhatEachCameraDraws) {
    vx::Camera* cam = MakeCamera({0, 0, 0, 1});
    // Every layer except 8, the exact opposite of the preview camera's mask, so the box may appear
    // in the texture only.
    cam->cullingMask = ~(1 << 8);
    vx::MeshRenderer* box = Box({0, 0, 5}, {1, 1, 1}, Unlit({1, 1, 0, 1}));
    box->Object()->SetLayer(8);
    vx::Camera* preview = MakeCamera({0, 0, 0, 1});
    // Takes back the main tag that MakeCamera gave it, leaving the first camera as the only main
    // one.
    preview->Object()->SetTag("Untagged");
    preview->cullingMask = 1 << 8;
    vx::RenderTexture* rt = vx::RenderTexture::GetTemporary(32, 32, 16);
    preview->targetTexture = rt;
    Draw();
    EXPECT_COLOR(Pixel(W / 2, H / 2), vec3(0, 0, 0));
    std::vector<uint8_t> tex;
    vx::SceneRenderer::Get().ReadPixels(*rt, tex);
    ASSERT_EQ(tex.size(), 32u * 32u * 4u);
    // Byte offset of pixel (16, 16) in a texture 32 wide with four bytes per pixel: (16 * 32 + 16)
    // * 4 = 2112.
    const size_t mid = (16 * 32 + 16) * 4;
    EXPECT_COLOR(vec3(tex[mid], tex[mid + 1], tex[mid + 2]) / 255.f, vec3(1, 1, 0));
    EXPECT_EQ(vx::SceneRenderer::Get().Stats().cameras, 2);
    vx::RenderTexture::ReleaseTemporary(rt);
}

TEST_F(RenderTest, BoxesSharingMaterialAndMeshDrawInOneCall) {
    MakeCamera({0, 0, 0, 1}, {0, 5, -10}, {20, 0, 0});
    auto m = std::make_shared<Material>("Standard");
    // Five columns from x = -2 to 2 and six rows from z = 0 to 10. The integer division i / 5 is
    // what selects the row.
    for (int i = 0; i < 30; ++i)
        Box({(i % 5) - 2.f, 0, static_cast<float>(i / 5) * 2}, {0.8f, 0.8f, 0.8f}, m);
    Draw();
    EXPECT_EQ(vx::SceneRenderer::Get().Stats().drawCalls, 1);
    // Twelve triangles per box must still be counted for all 30, although they go out in one call.
    EXPECT_EQ(vx::SceneRenderer::Get().Stats().triangles, 30 * 12);
    vx::MeshRenderer* odd = Box({0, 2, 0}, {1, 1, 1}, m, "Odd");
    vx::MaterialPropertyBlock b;
    b.SetColor("_Color", {1, 0, 0, 1});
    odd->SetPropertyBlock(b);
    Draw();
    // The 30 plain boxes remain one call and the box with the block adds the second, even though
    // its mesh and material are the same.
    EXPECT_EQ(vx::SceneRenderer::Get().Stats().drawCalls, 2) << "a property block draws on its own";
}

TEST_F(RenderTest, BoxesOfDifferentSizesShareTheUnitBoxAndKeepTheirSize) {
    vx::Camera* cam = MakeCamera({0, 0, 0, 1});
    auto m = Unlit({0, 1, 0, 1});
    std::vector<vx::MeshFilter*> filters;
    for (int i = 0; i < 3; ++i) {
        vx::MeshRenderer* r = Box({-1.5f + 1.5f * i, 0, 8}, vec3(1.f), m);
        auto* f = r->GetComponent<vx::MeshFilter>();
        // Widths are 0.4, 0.7 and 1.0. The size is set on the filter, not on the transform, so
        // sharing one mesh requires the renderer to apply it while drawing.
        f->size = {0.4f + 0.3f * i, 0.5f, 0.2f};
        f->Rebuild();
        filters.push_back(f);
    }
    Draw();
    EXPECT_EQ(vx::SceneRenderer::Get().Stats().drawCalls, 1);
    // The widest box (1 wide around x = 1.5) covers x = 1.9; the narrowest (0.4 around x = -1.5) not -1.1.
    EXPECT_COLOR(PixelAt(*cam, {1.9f, 0, 7.9f}), vec3(0, 1, 0));
    // The narrowest box ends at x = -1.3. Were it drawn one unit wide it would reach -1.0 and
    // cover this point.
    EXPECT_COLOR(PixelAt(*cam, {-1.1f, 0, 7.9f}), vec3(0, 0, 0));
    const vx::Mesh* sized = filters[2]->GetMesh();
    ASSERT_NE(sized, nullptr);
    EXPECT_NEAR(sized->boundsMax.x - sized->boundsMin.x, 1.f, 1e-5f) << "game code sees the box at its size";
}

TEST_F(RenderTest, SkinnedMeshFollowsItsBones) {
    vx::Camera* cam = MakeCamera({0, 0, 0, 1});
    vx::SceneObject* skin = Make("Skin");
    skin->GetTransform()->SetPosition({0, 0, 6});
    vx::SceneObject* arm = Make("Arm", skin->GetTransform());
    auto* r = skin->AddComponent<vx::SkinnedMeshRenderer>();
    vx::MeshPart part;
    part.shape = vx::MeshShape::Box;
    part.size = {0.6f, 0.6f, 0.6f};
    // An index into r->bones below, where entry 1 is the arm, so the box should move with the arm
    // and not with the skin object.
    part.bone = 1;
    part.color = {0, 1, 1, 1};
    r->parts = {part};
    r->bones = {vx::Ref<vx::Transform>(skin->GetTransform()), vx::Ref<vx::Transform>(arm->GetTransform())};
    r->SetSharedMaterial(Unlit({1, 1, 1, 1}));
    r->SetMesh(vx::Mesh::FromParts(r->parts));
    // Moved after the mesh is set: the vertices stay as built, and the bone's current transform
    // has to shift them at draw time.
    arm->GetTransform()->SetLocalPosition({-1, 0, 0});
    Draw();
    EXPECT_COLOR(PixelAt(*cam, {-1, 0, 5.7f}), vec3(0, 1, 1));
    // The opposite side is checked too, so a box drawn in both places or stretched between them
    // would fail.
    EXPECT_COLOR(PixelAt(*cam, {1, 0, 5.7f}), vec3(0, 0, 0));
    arm->GetTransform()->SetLocalPosition({1, 0, 0});
    Draw();
    EXPECT_COLOR(PixelAt(*cam, {1, 0, 5.7f}), vec3(0, 1, 1));
    EXPECT_COLOR(PixelAt(*cam, {-1, 0, 5.7f}), vec3(0, 0, 0));
}

TEST_F(RenderTest, ParticlesTrailsAndBlobShadowsAreDrawn) {
    vx::Camera* cam = MakeCamera({0, 0, 0, 1}, {0, 6, 0}, {90, 0, 0});  // looking straight down
    // One unit high and centred at -0.5, so the ground's surface is at y = 0, where the shadow is
    // sampled.
    Box({0, -0.5f, 0}, {20, 1, 20}, Unlit({1, 1, 1, 1}), "Ground");
    vx::SceneObject* racer = Make("Racer");
    racer->GetTransform()->SetPosition({-1.2f, 0.5f, 0});
    racer->AddComponent<vx::BlobShadow>()->opacity = 0.6f;

    vx::SceneObject* fx = Make("Fx");
    fx->GetTransform()->SetPosition({1.2f, 1, 0});
    auto* ps = fx->AddComponent<vx::ParticleSystem>();
    // With no continuous emission, the single Emit(1) is the only source of particles, and zero
    // speed leaves the particle where it is sampled.
    ps->rateOverTime = 0;
    ps->startSpeed = {0, 0};
    ps->startSize = {0.8f, 0.8f};
    ps->startColor = ps->endColor = {1, 0, 0, 1};
    ps->Emit(1);

    vx::SceneObject* hand = Make("Hand");
    auto* trail = hand->AddComponent<vx::TrailRenderer>();
    trail->startColor = trail->endColor = {0, 0, 1, 1};
    trail->startWidth = trail->endWidth = 0.4f;
    trail->time = 5.f;
    // The trail grows from movement over time, so the hand advances in steps of 0.3 with an engine
    // step after each. It runs from x = -1.5 to 1.5 and passes x = 0, where the ribbon is sampled.
    for (int i = 0; i <= 10; ++i) {
        hand->GetTransform()->SetPosition({-1.5f + 0.3f * i, 1, 1.5f});
        Step(1);
    }
    Draw();
    const vec3 shadow = PixelAt(*cam, {-1.2f, 0, 0});
    EXPECT_LT(shadow.r, 0.6f) << "dark under the racer";
    // Sampling away from the centre must be clearly lighter, which a disc of even darkness would
    // fail.
    EXPECT_GT(PixelAt(*cam, {-1.2f, 0, 0.43f}).r, shadow.r + 0.2f) << "soft towards the rim";
    EXPECT_COLOR(PixelAt(*cam, {-1.2f, 0, -2.f}), vec3(1, 1, 1));
    const vec3 spark = PixelAt(*cam, {1.2f, 1, 0});
    EXPECT_GT(spark.r, 0.95f);
    EXPECT_LT(spark.g, 0.2f);
    const vec3 ribbon = PixelAt(*cam, {0, 1, 1.5f});
    EXPECT_GT(ribbon.b, 0.9f);
    EXPECT_LT(ribbon.r, 0.3f);
}

TEST_F(RenderTest, RotateUvTurnsItsTextureByAngleInRadians) {
    namespace fs = std::filesystem;
    const vxtest::TempDir dir("vx_render_rotate");
    fs::create_directories(dir / "Textures");
    // Left half red, right half green.
    std::vector<uint8_t> img = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    std::string error;
    ASSERT_TRUE(vx::Screenshot::WritePng(dir / "Textures/halves.png", 2, 2, img, error)) << error;
    // The store is shared by the whole process, so the old root is kept and put back after
    // drawing. The cache is cleared on both changes, so textures are not carried over from one
    // root to the other.
    const fs::path oldRoot = vx::AssetStore::Get().Root();
    vx::AssetStore::Get().SetRoot(dir);
    vx::AssetStore::Get().ClearCache();

    vx::Camera* cam = MakeCamera({0, 0, 0, 1});
    auto m = std::make_shared<Material>("RotateUV");
    m->SetTexture("_MainTex", "Textures/halves");
    m->SetFloat("_Emission", 1.f);  // colours as painted, whatever the light
    vx::MeshRenderer* quad = Box({0, 0, 4}, {2, 2, 0.1f}, m);
    quad->GetTransform()->SetEulerAngles({-90, 0, 0});  // the box's +Y face toward the camera
    auto* f = quad->GetComponent<vx::MeshFilter>();
    f->shape = vx::MeshShape::Plane;
    f->Rebuild();
    // The plane lies in x and z, unlike the thin upright box that Box() scaled, so its extent has
    // to go into z instead of y.
    quad->GetTransform()->SetLocalScale({2, 1, 2});
    Draw();
    const vec3 left = PixelAt(*cam, {-0.6f, 0, 4}), right = PixelAt(*cam, {0.6f, 0, 4});
    // Half a turn in radians; an angle taken as degrees would turn the texture by only about 3 and
    // leave the halves in place.
    m->SetFloat("_Angle", 3.14159265f);
    Draw();
    const vec3 left2 = PixelAt(*cam, {-0.6f, 0, 4}), right2 = PixelAt(*cam, {0.6f, 0, 4});
    vx::AssetStore::Get().SetRoot(oldRoot);
    vx::AssetStore::Get().ClearCache();
    // Which side starts out red is left open; the test asks only that the sides differ and then
    // trade places. Testing red against 0.5 tells the two halves apart without needing exact
    // colours.
    EXPECT_NE(left.r > 0.5f, right.r > 0.5f) << "the two halves differ";
    EXPECT_EQ(left2.r > 0.5f, right.r > 0.5f) << "half a turn swaps them";
    EXPECT_EQ(right2.r > 0.5f, left.r > 0.5f);
}

}  // namespace
