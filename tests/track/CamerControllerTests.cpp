/*
 * Runs the race camera rig against a live stage and reads the result from the virtual cameras, the
 * blender and the main camera. Starting the race aims the overview at the racer and, after a wait
 * in game time, raises the follow camera's priority above the overview's so that the blender moves
 * over to it; destroying the stage undoes this with a cut. Speed-ups widen the follow camera's
 * view for a while. The main camera has to exist before the rig, and the rig before the stage.
 */
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vcam/CameraBlender.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/race/RaceFixture.h"
#include "track/CamerController.h"

namespace {

using vx::BlendStyle;

/// The race camera rig on the small race track: a main camera with a blender (one-second blends), the rig
/// with its overview camera (priority 2, fov 50), follow camera (priority 1, fov 55, switch after 0.75 s)
/// and a sky backdrop.
class CameraRigTest : public vxtest::RaceTest {
protected:
    GameStage* stage = nullptr;
    CamerController* cam = nullptr;
    vx::Camera* mainCamera = nullptr;

    void SetUp() override {
        RaceTest::SetUp();
        Write("Prefabs/MainCamera.json", R"({"name":"Main Camera","tag":"MainCamera","components":[
            {"type":"Camera"},{"type":"CameraBlender","blendTime":1}]})");
        WriteRig("Prefabs/Rig", R"("bgRenderer":"Sky")", true);
        // Made in SetUp because a rig looks for the blender as it is created, not on a later
        // frame.
        vx::SceneObject* m =
            vx::Engine::Get().Instantiate(vx::AssetStore::Get().LoadTemplate("Prefabs/MainCamera"));
        mainCamera = m->GetComponent<vx::Camera>();
    }
    // Writes a rig asset. `extraFields` goes into the controller's JSON behind a comma that is
    // left out when it is empty, and `follow` false drops the follow camera. The sky's material is
    // red so that a test can tell whether its shared colours were touched.
    void WriteRig(const std::string& path, const std::string& extraFields, bool follow) {
        Write(path + ".json",
              R"({"name":"CameraRig","components":[{"type":"CamerController","changeTime":0.75)" +
                  (extraFields.empty() ? "" : "," + extraFields) + R"(}],"children":[
            {"name":"Overview","position":[0,9,-14],"rotation":[25,0,0],
             "components":[{"type":"VirtualCamera","priority":2,"fieldOfView":50}]},)" +
                  (follow ? R"({"name":"Follow","components":[{"type":"VirtualCamera","priority":1,
               "fieldOfView":55,"followOffset":[0,4,-7]}]},)"
                          : "") +
                  R"({"name":"Sky","components":[{"type":"MeshFilter","shape":"Plane"},
              {"type":"MeshRenderer","material":{"shader":"Sky","colors":{"_TopColor":[1,0,0,1]}}}]}]})");
    }
    CamerController* MakeRig(const std::string& path = "Prefabs/Rig") {
        vx::Engine::Get().Instantiate(vx::AssetStore::Get().LoadTemplate(path));
        return CamerController::inst.Get();
    }
    /// Rig, stage and a settled racer; the race is not started yet.
    void Ready() {
        cam = MakeRig();
        ASSERT_NE(cam, nullptr);
        WriteStage("1001", 1);
        stage = MakeStage();
        Run(0.5);
    }
    Protagonist& P() { return Racer(stage, 0); }
    vx::VirtualCamera& Follow() { return *cam->Follow(); }
    vx::VirtualCamera& Overview() { return *cam->Overview(); }
    vx::CameraBlender& Blender() { return *mainCamera->GetComponent<vx::CameraBlender>(); }
    /// The racer runs through a speed-up ring.
    void Ring() {
        // The trigger is handed straight to the racer, with no overlap needed; it stands at (50,
        // 50, 0), far from the racer, so that the physics does not report it as well.
        vx::SceneObject* o = vx::Engine::Get().CreateObject("Ring");
        o->SetTag("SpeedUp");
        auto* box = o->AddComponent<vx::BoxCollider>();
        box->SetTrigger(true);
        o->GetTransform()->SetPosition({50, 50, 0});
        P().OnTriggerEnter(*box);
    }
    /// Runs `seconds` at 60 frames per second and returns the widest follow view seen.
    float RunWatchingFov(double seconds) {
        float widest = Follow().fieldOfView;
        // Adding 0.5 rounds to the nearest frame: 0.3 s gives 18 frames even if the product comes
        // out a hair below 18.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            Step();
            widest = std::max(widest, Follow().fieldOfView);
        }
        return widest;
    }
};

TEST_F(CameraRigTest, CreationTakesTheCamerasTheBlenderAndTheFirstPoses) {
    cam = MakeRig();
    ASSERT_EQ(cam->virtualCameras.size(), 2u);
    EXPECT_EQ(cam->Overview()->Object()->Name(), "Overview");
    EXPECT_EQ(cam->Follow()->Object()->Name(), "Follow");
    EXPECT_EQ(cam->blender.Get(), &Blender());
    EXPECT_FLOAT_EQ(cam->changeTime, 0.75f);
    EXPECT_EQ(cam->startPos, glm::vec3(0, 9, -14));
    EXPECT_NEAR(glm::dot(cam->startRot, vx::EulerToQuat({25, 0, 0})), 1.f, 1e-6f);
    // This is the follow camera's 55, not the overview's 50: it is the view a speed-up returns to.
    EXPECT_FLOAT_EQ(cam->startFieldOfView, 55.f);
    Step();
    EXPECT_EQ(Blender().LiveCamera(), cam->Overview());  // the home screen shows the overview
    EXPECT_EQ(mainCamera->GetTransform()->Position(), glm::vec3(0, 9, -14));
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView, 50.f);
}

TEST_F(CameraRigTest, TheSwitchWaitsChangeTimeOfGameTime) {
    Ready();
    vx::Time::SetTimeScale(0.f);  // started frozen, as under the first race's tutorial
    stage->StartGame();
    EXPECT_EQ(cam->protagonist.Get(), &P());
    EXPECT_EQ(Overview().lookAt.Get(), P().GetTransform());
    EXPECT_EQ(Follow().follow.Get(), P().GetTransform());
    EXPECT_EQ(Blender().defaultBlend, BlendStyle::Linear);
    cam->StartSpeedUp(1.f);  // the view change runs in real time, through the pause
    // Two real seconds pass but no game time, so the switch must still be waiting while the view
    // has already gone from 55 to 70.
    Run(2.0);
    EXPECT_EQ(Follow().priority, 1);
    EXPECT_EQ(Blender().LiveCamera(), &Overview());
    EXPECT_FLOAT_EQ(Follow().fieldOfView, 70.f);
    vx::Time::SetTimeScale(1.f);
    // 0.7 s is still short of the 0.75 s wait; the 0.1 s that follows takes it past, and priority
    // 3 then beats the overview's 2.
    Run(0.7);
    EXPECT_EQ(Follow().priority, 1);
    EXPECT_TRUE(cam->SwitchPending());
    Run(0.1);
    EXPECT_EQ(Follow().priority, 3);
    EXPECT_EQ(Blender().LiveCamera(), &Follow());
    EXPECT_TRUE(Blender().IsBlending());
    Run(1.0);
    EXPECT_FALSE(Blender().IsBlending());
    EXPECT_EQ(mainCamera->GetTransform()->Position(), P().GetTransform()->Position() + glm::vec3(0, 4, -7));
}

TEST_F(CameraRigTest, TheOverviewTurnsTowardTheRacerWhileItWaits) {
    Ready();
    stage->StartGame();
    Run(0.5);
    const glm::vec3 seen = Overview().GetTransform()->Rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 toRacer =
        glm::normalize(P().GetTransform()->Position() - Overview().GetTransform()->Position());
    // Both vectors have length one, so a dot product near 1 means the same direction; 1e-3 allows
    // about 2.6 degrees.
    EXPECT_NEAR(glm::dot(seen, toRacer), 1.f, 1e-3f);
    EXPECT_EQ(Blender().LiveCamera(), &Overview());
}

TEST_F(CameraRigTest, TwoRingsInARowWidenTheViewOnce) {
    Ready();
    stage->StartGame();
    // Long enough for the 0.75 s wait and the one-second blend, so the follow camera alone feeds
    // the main camera.
    Run(2.0);
    Ring();
    EXPECT_GT(RunWatchingFov(0.3), 55.f);
    Ring();
    // The peak is checked as well as the end, since a view that overshot 70 and came back would
    // pass the next check.
    EXPECT_NEAR(RunWatchingFov(1.5), 70.f, 1e-3f);
    EXPECT_FLOAT_EQ(Follow().fieldOfView, 70.f);
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView, 70.f);  // the live camera's lens reaches the main camera
    Run(1.35);  // 3.15 s after the first ring its boost is taken off; the second's still holds
    EXPECT_GT(P().speedUp, 0.f);
    EXPECT_FLOAT_EQ(Follow().fieldOfView, 70.f);
    Run(1.5);  // the second ended 3 s after it, and the view has narrowed back
    EXPECT_FLOAT_EQ(Follow().fieldOfView, 55.f);
}

TEST_F(CameraRigTest, ASpeedUpEndedByDeathNarrowsFromWhereTheViewGot) {
    Ready();
    stage->StartGame();
    Run(2.0);
    Ring();
    Run(0.25);
    const float reached = Follow().fieldOfView;
    EXPECT_GT(reached, 55.f);
    EXPECT_LT(reached, 70.f);
    P().StopSpeedUp(true);
    float last = reached;
    for (int i = 0; i < 70; ++i) {
        Step();
        // No frame may be wider than the one before, which rules out a jump to 70 first; the 1e-4
        // is for rounding.
        EXPECT_LE(Follow().fieldOfView, last + 1e-4f);
        last = Follow().fieldOfView;
    }
    EXPECT_FLOAT_EQ(Follow().fieldOfView, 55.f);
}

TEST_F(CameraRigTest, RestCameraCutsBackToTheFirstOverview) {
    Ready();
    stage->StartGame();
    Run(3.0);
    ASSERT_EQ(Blender().LiveCamera(), &Follow());
    Ring();
    Run(0.3);
    // The checks up to the next Step run without a frame in between, so the reset has to happen
    // inside DestroyStage.
    GameStage::DestroyStage();
    EXPECT_EQ(Overview().lookAt.Get(), nullptr);
    EXPECT_EQ(Follow().priority, 1);
    EXPECT_EQ(Blender().defaultBlend, BlendStyle::Cut);
    EXPECT_FLOAT_EQ(Follow().fieldOfView, 55.f);  // the racer that would have ended its speed-up is gone
    Step();
    EXPECT_EQ(Blender().LiveCamera(), &Overview());
    EXPECT_FALSE(Blender().IsBlending());
    // The overview had turned after the racer, so the pose noted at creation has to be put back.
    EXPECT_EQ(mainCamera->GetTransform()->Position(), cam->startPos);
    EXPECT_NEAR(glm::dot(mainCamera->GetTransform()->Rotation(), cam->startRot), 1.f, 1e-6f);
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView, 50.f);
    Run(2.0);
    EXPECT_FLOAT_EQ(Follow().fieldOfView, 55.f);
}

TEST_F(CameraRigTest, AStageGoneBeforeTheSwitchNeverSwitches) {
    Ready();
    stage->StartGame();
    Run(0.3);
    GameStage::DestroyStage();
    // Runs well past the moment, 0.75 s after the start, at which the switch would have come.
    Run(2.0);
    EXPECT_EQ(Follow().priority, 1);
    EXPECT_EQ(Blender().LiveCamera(), &Overview());
}

TEST_F(CameraRigTest, SkyColoursGoThroughOnePropertyBlock) {
    for (bool backdrop : {true, false}) {
        SCOPED_TRACE(backdrop);
        Clean();
        WriteRig("Prefabs/RigB", backdrop ? R"("bgRenderer":"Sky")" : "", true);
        // Both passes write the same path, so without this the second could get the first one's
        // cached template.
        vx::AssetStore::Get().ClearCache();
        cam = MakeRig("Prefabs/RigB");
        auto* sky = cam->Object()->Child("Sky")->GetComponent<vx::MeshRenderer>();
        WriteStage("1001", 1);
        stage = MakeStage();  // colours the stage with palette entry 2
        if (backdrop) {
            ASSERT_NE(sky->PropertyBlock(), nullptr);
            EXPECT_EQ(sky->PropertyBlock()->GetColor("_TopColor"), glm::vec4(0, 0, 0.5f, 1));
            EXPECT_EQ(sky->PropertyBlock()->GetColor("_MidColor"), glm::vec4(0.5f, 0.5f, 0.5f, 1));
            EXPECT_EQ(sky->PropertyBlock()->GetColor("_BottomColor"), glm::vec4(0.9f, 0.9f, 0.9f, 1));
        } else {
            EXPECT_EQ(sky->PropertyBlock(), nullptr);
        }
        // The palette must reach neither a private copy of the material nor the shared one, which
        // keeps its red.
        EXPECT_FALSE(sky->HasOwnMaterial());
        EXPECT_EQ(sky->SharedMaterial()->GetColor("_TopColor"), glm::vec4(1, 0, 0, 1));
        GameStage::DestroyStage();
        Step();
    }
}

TEST_F(CameraRigTest, ARigWithoutAFollowCameraIsReportedAndHarmless) {
    // Capturing starts before the rig is made, as the error is logged during its creation.
    vx::LogCapture log;
    WriteRig("Prefabs/RigC", R"("bgRenderer":"Sky")", false);
    cam = MakeRig("Prefabs/RigC");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "needs an overview and a follow virtual camera"), 1);
    WriteStage("1001", 1);
    stage = MakeStage();
    stage->StartGame();
    cam->StartSpeedUp(1.f);
    Run(2.0);
    EXPECT_EQ(Blender().LiveCamera(), cam->Overview());
    GameStage::DestroyStage();
    Step();
    EXPECT_EQ(mainCamera->GetTransform()->Position(), glm::vec3(0, 9, -14));
}

}  // namespace
