// The racer content as the game loads it: the racer template, the nine skins with their rig and shared
// controller, the effects, the dead body and the poles; and that the generator reproduces the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "race/Protagonist.h"
#include "tests/EngineFixture.h"
#include "tests/FileBytes.h"
#include "tests/ProcessRun.h"
#include "tests/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The digit is appended after a fixed "0", so only 1 to 9 give a well-formed name: 3 gives
// "Character_skin_03", while 10 would give "Character_skin_010".
std::string SkinPath(int i) {
    return "Prefabs/Skins/Character/Character_skin_0" + std::to_string(i);
}
std::string PolePath(int i) {
    return "Prefabs/Skins/Stick/Stick_0" + std::to_string(i);
}

// Used both to load the controller and to compare with the path each skin's animator reports, so
// it must match that path character for character.
constexpr const char* Controller = "Animations/Character/Racer";
// These names are looked up in the controller as they stand. The table of looping states further
// down lists the same nine and has to change with this one.
const char* const RacerStates[] = {"idle",      "run",      "jump",      "doublejump", "dead",
                                   "trebboRun", "poleJump", "slidedown", "dance"};
// The one-shot test pairs these by index with the objects it spawns, so its failure messages name
// the right effect only while both keep this order.
const char* const OneShotEffects[] = {
    "Particles/NewEffect/Vfx/vfx_toground", "Particles/NewEffect/Vfx/vfx_death",
    "Particles/NewEffect/Vfx/vfx_electricshock", "Particles/NewEffect/Vfx/vfx_tohit"};

/// Every bone the racer code and the clips rely on, by its path under the skin root.
std::vector<std::string> RigPaths() {
    // Paths are built from shared prefixes, so a change to the spine or neck carries through to
    // the head and both arms.
    const std::string spine1 = "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1";
    const std::string neck = spine1 + "/Bip001 Neck";
    std::vector<std::string> p = {
        "Bip001", "Bip001/Bip001 Pelvis", "Bip001/Bip001 Pelvis/Bip001 Spine", spine1,
        neck,     neck + "/Bip001 Head"};
    // Both arms hang from the neck and both legs from the pelvis, so each side starts again from
    // those two prefixes. With the six paths above, this makes 6 + 2 * (4 + 1 + 3) = 22.
    for (const char* s : {"L", "R"}) {
        std::string at = neck;
        // Each pass lengthens the path in place and stores a copy: first the neck with "/Bip001 L
        // Clavicle", then that with "/Bip001 L UpperArm", and so on. After the loop the path is
        // that of the hand, which the finger below builds on.
        for (const char* b : {"Clavicle", "UpperArm", "Forearm", "Hand"})
            p.push_back(at += std::string("/Bip001 ") + s + " " + b);
        // The rig is not symmetrical here: the left hand needs Finger1, the right one Finger0.
        // Wrapping "L" in a string makes the comparison go by content and not by pointer.
        p.push_back(at + (s == std::string("L") ? "/Bip001 L Finger1" : "/Bip001 R Finger0"));
        std::string leg = "Bip001/Bip001 Pelvis";
        for (const char* b : {"Thigh", "Calf", "Foot"})
            p.push_back(leg += std::string("/Bip001 ") + s + " " + b);
    }
    return p;
}

// Gathers 27 paths: the five named here, the four one-shot effects, and nine skins with nine
// poles. A new template is covered by the loading test only once it is added here.
std::vector<std::string> AllTemplates() {
    std::vector<std::string> t = {"Prefabs/Player", "Prefabs/Death_body",
                                  "Particles/NewEffect/Vfx/vfx_perfectjump",
                                  "Particles/NewEffect/Vfx/vfx_jump_trailing", "Particles/wind/wind_speedup"};
    t.insert(t.end(), std::begin(OneShotEffects), std::end(OneShotEffects));
    for (int i = 1; i <= 9; ++i) {
        t.push_back(SkinPath(i));
        t.push_back(PolePath(i));
    }
    return t;
}

/// The committed assets of the source tree, with every cache emptied before and after.
class RacerContentTest : public vxtest::EngineTest {
protected:
    fs::path oldRoot;
    // The old root is remembered before it is replaced, and the caches are emptied after the
    // switch, so that nothing cached under another root stands in for the committed assets.
    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(VX_SOURCE_ASSET_DIR);
        ClearCaches();
    }
    // The base fixture is torn down first, while the source root still applies. The caches go
    // before the old root returns, so the next test starts without assets from this one.
    void TearDown() override {
        EngineTest::TearDown();
        ClearCaches();
        vx::AssetStore::Get().SetRoot(oldRoot);
    }
    static void ClearCaches() {
        vx::AnimationClip::ClearCache();
        vx::AnimatorController::ClearCache();
        vx::Material::ClearCache();
        vx::Mesh::ClearCache();
    }
    // The object is instantiated first and moved afterwards. Tests that measure world positions
    // rely on the default, which puts it at the origin.
    static vx::SceneObject* Spawn(const std::string& path, glm::vec3 at = glm::vec3(0.f)) {
        vx::SceneObject* o = vx::Engine::Get().Instantiate(vx::AssetStore::Get().LoadTemplate(path));
        o->GetTransform()->SetPosition(at);
        return o;
    }
    /// World-space box around the skinned mesh as its bones stand now.
    static void MeshBox(const vx::SkinnedMeshRenderer& r, glm::vec3& lo, glm::vec3& hi) {
        // The array has room for the largest bone count the renderer supports, because the
        // vertices below index it directly by bone number.
        glm::mat4 m[vx::SkinnedMeshRenderer::MaxBones];
        r.BoneMatrices(m);
        const vx::Mesh& mesh = *r.CurrentMesh();
        // The box starts inside out so that the first vertex sets both corners. A mesh without
        // vertices would leave it inverted, and the height checks on the result would then fail.
        lo = glm::vec3(1e9f);
        hi = glm::vec3(-1e9f);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            // Each vertex follows exactly one bone, so one matrix moves it and there are no
            // weights to blend.
            const glm::vec3 p(m[mesh.bones[i]] * glm::vec4(mesh.positions[i], 1.f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
};

// The expectation does not stop the loop, so one run reports every template that throws, and the
// trace names its path.
TEST_F(RacerContentTest, EveryTemplateLoadsWithKnownComponentsAndFields) {
    for (const std::string& path : AllTemplates()) {
        SCOPED_TRACE(path);
        EXPECT_NO_THROW(vx::AssetStore::Get().LoadTemplate(path));
    }
}

// Checks the racer as it is before a character is attached: physics body, collider and effects are
// present, while the animator and the skinned mesh must be absent.
TEST_F(RacerContentTest, ThePlayerTemplateIsARacerWithoutASkin) {
    vx::SceneObject* p = Spawn("Prefabs/Player");
    EXPECT_EQ(p->Tag(), "Player");
    // Ray casts look past racers: the ground probes and the rivals' look-ahead see only the track.
    EXPECT_EQ(p->Layer(), vx::PhysicsLayers::NoRaycastLayer);
    EXPECT_NE(p->GetComponent<Protagonist>(), nullptr);
    EXPECT_NE(p->GetComponent<vx::BlobShadow>(), nullptr);
    const vx::Rigidbody* rb = p->GetComponent<vx::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->Mass(), 1.f);
    EXPECT_TRUE(rb->UseGravity());
    EXPECT_FALSE(rb->IsKinematic());
    EXPECT_TRUE(rb->FreezeRotation());
    EXPECT_FLOAT_EQ(rb->Drag(), 0.f);
    const vx::CapsuleCollider* cap = p->GetComponent<vx::CapsuleCollider>();
    ASSERT_NE(cap, nullptr);
    EXPECT_FALSE(cap->IsTrigger());
    // The capsule stands on the object's origin: its bottom is at the feet.
    EXPECT_NEAR(cap->Center().y - cap->Height() / 2, 0.f, 1e-5f);
    // The tolerance accepts heights from 1.4 to 1.8, so the capsule can be tuned a little without
    // breaking the test.
    EXPECT_NEAR(cap->Height(), 1.6f, 0.2f);

    vx::SceneObject* dust = p->Child("vfx_move_trailing");
    vx::SceneObject* boost = p->Child("vfx_mc_boost");
    ASSERT_NE(dust, nullptr);
    ASSERT_NE(boost, nullptr);
    // The dust is on from the start. The boost has to start switched off, or a freshly spawned
    // racer would already show it.
    EXPECT_TRUE(dust->ActiveSelf());
    EXPECT_FALSE(boost->ActiveSelf());
    EXPECT_NE(dust->GetComponent<vx::ParticleSystem>(), nullptr);
    EXPECT_NE(boost->GetComponent<vx::ParticleSystem>(), nullptr);
    EXPECT_LT(dust->GetTransform()->LocalPosition().y, 0.2f);  // at the feet
    // The skin comes from the game at run time.
    EXPECT_EQ(p->GetComponentInChildren<vx::Animator>(true), nullptr);
    EXPECT_EQ(p->GetComponentInChildren<vx::SkinnedMeshRenderer>(true), nullptr);
}

// Every skin is held to the same rig and controller because the clips address bones by path: a
// skin with one bone renamed would leave that bone still.
TEST_F(RacerContentTest, EverySkinHasTheRigTheControllerAndAnOpaqueStandardMaterial) {
    const std::vector<std::string> rig = RigPaths();
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(SkinPath(i));
        vx::SceneObject* skin = Spawn(SkinPath(i));
        // A missing bone does not end the test, so all the missing ones are listed by path for
        // each skin.
        for (const std::string& b : rig) EXPECT_NE(skin->GetTransform()->Find(b), nullptr) << b;

        const vx::Animator* anim = skin->GetComponent<vx::Animator>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->Controller(), nullptr);
        EXPECT_EQ(anim->Controller()->Path(), Controller);

        vx::SkinnedMeshRenderer* r = skin->GetComponent<vx::SkinnedMeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->IsActiveAndEnabled());
        ASSERT_NE(r->CurrentMesh(), nullptr);
        // Vertices refer to bones by index, so the renderer's list must be at least as long as the
        // mesh's bone count. A longer list is accepted.
        ASSERT_LE(static_cast<size_t>(r->CurrentMesh()->BoneCount()), r->bones.size());
        for (const auto& b : r->bones) EXPECT_TRUE(b) << "a bone reference did not resolve";

        const vx::Material* m = r->SharedMaterial();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Shader(), "Standard");
        EXPECT_EQ(m->GetInt("_SrcBlend"), 1);
        EXPECT_EQ(m->GetInt("_DstBlend"), 0);
        EXPECT_EQ(m->GetInt("_ZWrite"), 1);
        EXPECT_TRUE(m->Keywords().empty());
        EXPECT_EQ(m->RawRenderQueue(), -1);
        EXPECT_EQ(m->GetColor(), glm::vec4(1.f));  // the ghost fade tweens this alpha; vertex colours paint

        // About 1.7 tall (hats aside) standing on y = 0, no wider than a racer's lane.
        glm::vec3 lo, hi;
        // No frame has run since the spawn and the skin stands at the origin, so the world box
        // gives its size directly, with the feet at y = 0.
        MeshBox(*r, lo, hi);
        EXPECT_NEAR(lo.y, 0.f, 0.02f);
        EXPECT_GT(hi.y, 1.6f);
        EXPECT_LT(hi.y, 2.1f);  // the chef's toque is the tallest
        // Takes the farther reach to either side of x = 0: a box from -0.4 to 0.3 counts as 0.4.
        // Measuring the full width instead would miss a skin that is off centre.
        EXPECT_LT(std::max(-lo.x, hi.x), 0.5f);
    }
}

// Compares the skins by their sets of vertex colours. Two skins with the same colours on different
// body parts would count as equal here.
TEST_F(RacerContentTest, SkinsLookDifferentFromEachOther) {
    std::vector<std::set<std::array<int, 3>>> palettes;
    for (int i = 1; i <= 9; ++i) {
        vx::SceneObject* skin = Spawn(SkinPath(i));
        // Colours are cut to whole hundredths, so 0.256 is stored as 25 and tiny float differences
        // mostly vanish. Being a set, it ignores how often a colour occurs.
        std::set<std::array<int, 3>> colours;
        for (const glm::vec4& c : skin->GetComponent<vx::SkinnedMeshRenderer>()->CurrentMesh()->colors)
            colours.insert(
                {static_cast<int>(c.r * 100), static_cast<int>(c.g * 100), static_cast<int>(c.b * 100)});
        palettes.push_back(colours);
    }
    // Starting the inner loop at a + 1 visits each pair once and never compares a skin with
    // itself: 36 pairs for nine skins.
    for (size_t a = 0; a < palettes.size(); ++a)
        for (size_t b = a + 1; b < palettes.size(); ++b)
            EXPECT_NE(palettes[a], palettes[b]) << "skins " << a + 1 << " and " << b + 1;
}

TEST_F(RacerContentTest, TheControllerHasTheRacerStatesAndRunSpeed) {
    const auto c = vx::AnimatorController::Load(Controller);
    for (const char* s : RacerStates) {
        const int i = c->FindState(s);
        // This has to stop the test: a negative index cast to size_t on the next line would become
        // a huge one and read outside the list.
        ASSERT_GE(i, 0) << s;
        EXPECT_NE(c->States()[static_cast<size_t>(i)].clip, nullptr) << s;
    }
    EXPECT_GE(c->FindParameter("runSpeed"), 0);
    EXPECT_EQ(c->States()[static_cast<size_t>(c->DefaultState())].name, "idle");
    // Running, sliding and dancing can last any time and must repeat. Jumps, the vault and death
    // play through once, so a loop there would restart the motion.
    const struct {
        const char* state;
        bool loop;
    } loops[] = {{"idle", true},        {"run", true},       {"trebboRun", true},
                 {"dance", true},       {"slidedown", true}, {"jump", false},
                 {"doublejump", false}, {"dead", false},     {"poleJump", false}};
    for (const auto& l : loops)
        EXPECT_EQ(c->States()[static_cast<size_t>(c->FindState(l.state))].clip->Loop(), l.loop) << l.state;
}

// Goes through all states of the controller, not just the names listed above, so a state added
// later is checked against all nine skins as well.
TEST_F(RacerContentTest, EveryCurveOfEveryStateAnimatesABoneOfEverySkin) {
    const auto c = vx::AnimatorController::Load(Controller);
    for (int i = 1; i <= 9; ++i) {
        vx::SceneObject* skin = Spawn(SkinPath(i));
        for (const auto& s : c->States())
            for (const auto& curve : s.clip->Curves())
                EXPECT_NE(skin->GetTransform()->Find(curve.path), nullptr) << s.name << ": " << curve.path;
    }
}

TEST_F(RacerContentTest, RunSpeedScalesTheRunningCycle) {
    vx::Animator* a = Spawn(SkinPath(2))->GetComponent<vx::Animator>();
    for (float speed : {3.f, 6.f, 1.5f}) {
        a->SetFloat("runSpeed", speed);
        // Restarting at time 0 for each speed keeps the cases apart; otherwise the time played for
        // one speed would add to the next.
        a->Play("run", 0, 0.f);
        a->Update(0.1f);
        // The state reports its progress as a fraction of its length, so the product is seconds of
        // the clip. At speed 6 an update of 0.1 has to move it 0.1 * 6 / 3 = 0.2 seconds, at speed
        // 1.5 only 0.05.
        const vx::AnimatorStateInfo info = a->GetCurrentStateInfo();
        // At the base running speed of 3 the cycle plays at its authored pace.
        EXPECT_NEAR(info.normalizedTime * info.length, 0.1f * speed / 3.f, 1e-3f) << speed;
    }
}

// Plays each jump frame by frame until the controller leaves the state by itself, which tests the
// transition as well as the clip's length.
TEST_F(RacerContentTest, JumpAndDoubleJumpEndSoonAndStayAirborne) {
    vx::Animator* a = Spawn(SkinPath(1))->GetComponent<vx::Animator>();
    const struct {
        const char* state;
        float minSeconds, maxSeconds;
    } rows[] = {{"jump", 0.6f, 0.8f}, {"doublejump", 0.45f, 0.7f}};
    for (const auto& r : rows) {
        a->Play(r.state, 0, 0.f);
        float t = 0;
        // The limit of three seconds ends the loop even when the state is never left. The time is
        // then far above maxSeconds, so the check below fails instead of the test hanging.
        while (a->GetCurrentStateName() == r.state && t < 3.f) {
            a->Update(1.f / 60);
            t += 1.f / 60;
        }
        EXPECT_GE(t, r.minSeconds) << r.state;
        EXPECT_LE(t, r.maxSeconds) << r.state;
        // The racer is still in the air: neither standing nor running.
        const std::string_view next = a->GetCurrentStateName();
        EXPECT_TRUE(next != "idle" && next != "run" && next != r.state) << r.state << " -> " << next;
    }
}

// Reads a few bone heights to tell the poses apart. Each pose is started afresh with Play, so the
// order of the blocks matters only for standingHead, which later ones compare with.
TEST_F(RacerContentTest, PosesReadAsTheirStates) {
    vx::SceneObject* skin = Spawn(SkinPath(2));
    vx::Animator* a = skin->GetComponent<vx::Animator>();
    vx::Transform* t = skin->GetTransform();
    // Gives the bone's world height, which equals its height above the ground because the skin was
    // spawned at the origin. The path must exist, as the result of Find is used directly.
    auto y = [&](const char* bone) { return t->Find(bone)->Position().y; };
    const std::string neck = "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck";
    const std::string head = neck + "/Bip001 Head";
    const std::string leftHand = neck + "/Bip001 L Clavicle/Bip001 L UpperArm/Bip001 L Forearm/Bip001 L Hand";
    const std::string rightHand =
        neck + "/Bip001 R Clavicle/Bip001 R UpperArm/Bip001 R Forearm/Bip001 R Hand";

    a->Play("idle", 0, 0.f);
    // An update of zero seconds applies the pose at the start of the state without moving on in
    // time.
    a->Update(0.f);
    const float standingHead = y(head.c_str());
    EXPECT_GT(standingHead, 1.3f);

    a->Play("dead", 0, 0.f);
    a->Update(1.f);
    EXPECT_LT(y(head.c_str()), 0.45f) << "a dead racer lies on the ground";

    a->Play("slidedown", 0, 0.f);
    a->Update(0.3f);
    EXPECT_LT(y("Bip001"), 0.6f) << "crouched";
    EXPECT_LT(y(head.c_str()), standingHead - 0.25f);

    a->Play("doublejump", 0, 0.f);
    a->Update(0.25f);
    EXPECT_LT(y(head.c_str()), y("Bip001")) << "half way through the somersault the head is below the hips";

    a->Play("dance", 0, 0.f);
    a->Update(0.3f);
    EXPECT_GT(y(leftHand.c_str()), standingHead) << "arms up";
    EXPECT_GT(y(rightHand.c_str()), standingHead);

    a->Play("poleJump", 0, 0.f);
    a->Update(0.5f);
    EXPECT_GT(y(leftHand.c_str()), standingHead) << "hanging from the pole";

    // Running swings the legs: the feet take turns in front.
    const std::string leftFoot = "Bip001/Bip001 Pelvis/Bip001 L Thigh/Bip001 L Calf/Bip001 L Foot";
    const std::string rightFoot = "Bip001/Bip001 Pelvis/Bip001 R Thigh/Bip001 R Calf/Bip001 R Foot";
    // Speed 3 plays the cycle at its authored pace, so the 0.3 seconds below are also 0.3 seconds
    // of the clip.
    a->SetFloat("runSpeed", 3.f);
    a->Play("run", 0, 0.f);
    a->Update(0.f);
    // Positive while the left foot is farther along z. The sign has to flip by the second sample,
    // with a margin of 0.2 each way, so feet that stay level fail both checks.
    const float ahead0 = t->Find(leftFoot)->Position().z - t->Find(rightFoot)->Position().z;
    a->Update(0.3f);
    const float ahead1 = t->Find(leftFoot)->Position().z - t->Find(rightFoot)->Position().z;
    EXPECT_GT(ahead0, 0.2f);
    EXPECT_LT(ahead1, -0.2f);
}

TEST_F(RacerContentTest, OneShotEffectsRemoveThemselvesAndKeptOnesStay) {
    // These references turn false once their object is destroyed, so the test can ask about
    // removed effects. Raw pointers would dangle.
    std::vector<vx::Ref<vx::SceneObject>> once, kept;
    for (const char* path : OneShotEffects) once.emplace_back(Spawn(path));
    for (const char* path : {"Particles/NewEffect/Vfx/vfx_perfectjump", "Particles/wind/wind_speedup",
                             "Particles/NewEffect/Vfx/vfx_jump_trailing"})
        kept.emplace_back(Spawn(path));
    // A couple of frames let the effects emit before their particles are counted. This also shows
    // that they really played and did not just vanish.
    Step(2);
    for (size_t i = 0; i < once.size(); ++i) {
        ASSERT_TRUE(once[i]) << OneShotEffects[i];
        EXPECT_GT(once[i]->GetComponent<vx::ParticleSystem>()->ParticleCount(), 0) << OneShotEffects[i];
    }
    Step(60 * 3);  // three seconds
    for (size_t i = 0; i < once.size(); ++i) EXPECT_FALSE(once[i]) << OneShotEffects[i] << " is still there";
    // Stops the test if a kept effect has gone, because the lines below go through these
    // references.
    for (const auto& k : kept) ASSERT_TRUE(k);
    // The indices follow the order of the spawn list above: the first has its particle system on
    // the root, while the other two are searched through their children.
    EXPECT_GT(kept[0]->GetComponent<vx::ParticleSystem>()->ParticleCount(), 0);
    EXPECT_GT(kept[1]->GetComponentInChildren<vx::ParticleSystem>()->ParticleCount(), 0);
    EXPECT_NE(kept[2]->GetComponentInChildren<vx::TrailRenderer>(true), nullptr);
}

// The parts have to be free bodies with a collider and something to draw. Their layer keeps ray
// casts from hitting the remains, as with the racer itself.
TEST_F(RacerContentTest, TheDeadBodyFallsApartAndStays) {
    vx::SceneObject* body = Spawn("Prefabs/Death_body", {0, 1, 0});
    std::vector<vx::Rigidbody*> bodies;
    body->GetComponentsInChildren(bodies, true);
    EXPECT_GE(bodies.size(), 5u);
    for (vx::Rigidbody* b : bodies) {
        EXPECT_FALSE(b->IsKinematic());
        EXPECT_TRUE(b->UseGravity());
        EXPECT_NE(b->Object()->GetComponent<vx::Collider>(), nullptr) << b->Object()->Name();
        EXPECT_NE(b->Object()->GetComponent<vx::MeshRenderer>(), nullptr) << b->Object()->Name();
        EXPECT_EQ(b->Object()->Layer(), vx::PhysicsLayers::NoRaycastLayer) << b->Object()->Name();
    }
    // Taken before the long run, so the body's survival can be checked without touching a pointer
    // that may no longer be valid.
    const vx::Ref<vx::SceneObject> ref(body);
    // At 60 steps a second this is eleven seconds, so a body that removed itself within that time
    // would be noticed.
    Step(60 * 11);
    EXPECT_TRUE(ref) << "the game removes the dead body, not the body itself";
}

TEST_F(RacerContentTest, PolesAreFourUnitsLongAndEachLooksItsOwn) {
    std::vector<std::vector<glm::vec4>> looks;
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(PolePath(i));
        vx::SceneObject* pole = Spawn(PolePath(i));
        auto* skin = pole->GetComponent<vx::SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr);
        // The straight rest pose: the shafts of all bones together span 4 units along z, thin across.
        float lo = 1e9f, hi = -1e9f, wide = 0.f;
        std::vector<glm::vec4> colours;
        for (const vx::MeshPart& p : skin->parts) {
            colours.push_back(p.color);
            // The colour is recorded before this check, so every part counts towards the pole's
            // look, while only the cylinders count towards its length.
            if (p.shape != vx::MeshShape::Cylinder) continue;
            const glm::mat4& bone = skin->bones.at(static_cast<size_t>(p.bone))->LocalToWorld();
            // A cylinder runs along its local z, half its height to each side of its position.
            // With a height of 1 at z = 0.5 the ends are at 0 and 1 in the bone's space, and the
            // bone's matrix takes them to the world.
            for (const float end : {-0.5f, 0.5f}) {
                const glm::vec3 at = bone * glm::vec4(p.position + glm::vec3(0, 0, end * p.height), 1.f);
                lo = std::min(lo, at.z);
                hi = std::max(hi, at.z);
                wide = std::max(wide, std::abs(at.x) + p.radius);
            }
        }
        EXPECT_NEAR(hi - lo, 4.f, 0.01f);
        EXPECT_LT(wide, 0.06f);
        looks.push_back(colours);
        // Off until the pole is thrown away; the vault needs the bind point and the three states.
        auto* box = pole->GetComponent<vx::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->Enabled());
        EXPECT_NE(pole->GetTransform()->Find("Bone001"), nullptr);
        auto* a = pole->GetComponent<vx::Animator>();
        ASSERT_NE(a, nullptr);
        for (const char* state : {"StickRun", "StickJump", "Empty"}) a->Play(state);
    }
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b)
            EXPECT_NE(looks[a], looks[b]) << a + 1 << " and " << b + 1;
}

// Follows the vault at sampled times, using the clip's own events to learn when the racer lets go,
// so the timing can change without new numbers here.
TEST_F(RacerContentTest, APoleBendsOverItsPlantedTipAndLetsGoAtTheTop) {
    vx::SceneObject* pole = Spawn(PolePath(1));
    auto* a = pole->GetComponent<vx::Animator>();
    vx::Transform* grip = pole->GetTransform()->Find("Bone001");
    vx::Transform* last = pole->GetTransform()->Find("Bone001/Bone002/Bone003/Bone004");
    ASSERT_NE(last, nullptr);
    // Read before any state is played. The last check expects the grip back at exactly this
    // position.
    const glm::vec3 rest = grip->Position();
    // The pole's end lies 0.75 beyond the last bone along its z. On a straight pole it is 3 units
    // from the grip, so that bone sits 2.25 from it. It is worked out anew on each call because
    // the bones move.
    auto end = [&] { return glm::vec3(last->LocalToWorld() * glm::vec4(0, 0, 0.75f, 1)); };
    const vx::AnimationClip* jump = nullptr;
    for (const auto& st : a->Controller()->States())
        if (st.name == "StickJump") jump = st.clip.get();
    ASSERT_NE(jump, nullptr);
    float release = -1.f, done = -1.f;
    // Any event other than EndPoleJump sets the second time. Both start at -1, so a missing event
    // fails one of the two checks below.
    for (const auto& e : jump->Events()) (e.function == "EndPoleJump" ? release : done) = e.time;
    ASSERT_GT(release, 0.f);
    EXPECT_GT(done, release);
    // Through the swing the pole's end stays planted on the ground and the pole is bent (its end nearer to
    // the grip than the 3 units of a straight pole); the grip rises past the end to let go above it.
    float bentMost = 3.f;
    // The small allowance makes up for rounding as t grows by 0.05, so that a release falling on a
    // step is still sampled: with a release at 0.6 the last sample is 0.6 and not 0.55.
    for (float t = 0.15f; t <= release + 1e-4f; t += 0.05f) {
        // Play takes the start as a fraction of the clip, hence the division: 0.3 seconds into a
        // clip of 1.2 is 0.25.
        a->Play("StickJump", 0, t / jump->Length());
        a->Update(0.f);
        EXPECT_NEAR(end().y, 0.f, 0.02f) << t;
        EXPECT_NEAR(end().z, 2.85f, 0.02f) << t;
        bentMost = std::min(bentMost, glm::distance(end(), grip->Position()));
    }
    EXPECT_LT(bentMost, 2.5f);
    // The pole is still in the last pose sampled by the loop, less than one step before the
    // release, so these checks describe the moment of letting go.
    EXPECT_GT(grip->Position().y, rest.y + 2.f);
    EXPECT_GT(grip->Position().z, end().z);
    // "Empty" plays nothing: the pole is straight again.
    a->Play("Empty");
    a->Update(0.f);
    EXPECT_EQ(grip->Position(), rest);
    EXPECT_NEAR(glm::distance(end(), rest), 3.f, 1e-4f);
}

// Works on files alone, so it needs neither the engine nor the fixture above. An edit made by hand
// to a generated asset fails here until the generator writes the same bytes.
TEST(RacerContentGenerator, RewritesTheCommittedFilesByteForByte) {
    const vxtest::TempDir out("vx_gen_racers");
    const fs::path tool = fs::path(VX_TOOL_DIR) / "GenRacers";
    // The quotes keep paths with spaces whole in the shell. A generator that fails ends the test,
    // since there would be nothing useful to compare.
    ASSERT_EQ(vxtest::RunCommand("'" + tool.string() + "' '" + out.string() + "' > /dev/null").code, 0);
    // The loop sees just what the generator wrote, so it cannot notice a file that is no longer
    // written. The total at the end catches that.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out.Path())) {
        if (!e.is_regular_file()) continue;
        ++files;
        // The output folder mirrors the asset tree, so the path relative to one is also valid in
        // the other.
        const fs::path rel = fs::relative(e.path(), out.Path());
        const fs::path committed = fs::path(VX_SOURCE_ASSET_DIR) / rel;
        ASSERT_TRUE(fs::exists(committed)) << rel << " is not committed";
        EXPECT_TRUE(vxtest::ReadBytes(e.path()) == vxtest::ReadBytes(committed))
            << rel << " differs from the generator's output";
    }
    // Player, dead body, 9 skins, 9 poles, 8 effects, the chest key, the racer controller and its 11 clips,
    // the pole controller and its 3 clips.
    EXPECT_EQ(files, 45);
}

}  // namespace
