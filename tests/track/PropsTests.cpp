/*
 * Tests for the things a racer meets on the track: springboards, cannons, breakable crates,
 * tween-driven blocks, contact and clip-event relays, and turning textures. Objects are built from
 * JSON text written by the test itself, then either placed in a running race stage or spawned
 * alone in the scene. A test drives them by letting the racer run into them or by calling a
 * contact hook directly with a tagged dummy collider, and then advances frames and checks state.
 * Because templates load by path, the JSON has to be written before the object that uses it is
 * created. The last test repeats the main behaviours with the project's real asset templates.
 */
#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShaderProperty.h"
#include "platform/tween/TweenAnimation.h"
#include "tests/FileBytes.h"
#include "tests/race/RaceFixture.h"
#include "track/AnimationPassEvent.h"
#include "track/Canon.h"
#include "track/ColliderDestroy.h"
#include "track/ColliderTrigger.h"
#include "track/CollisionReceive.h"
#include "track/RealTimeParticle.h"
#include "track/RotateUV.h"
#include "track/Springboard.h"
#include "track/TweenTrigger.h"

namespace {

/// Track props on the small race track, or alone in the scene from a template written by the test.
class PropsTest : public vxtest::RaceTest {
protected:
    // Null until StartRace has run; tests that spawn their prop alone leave it null.
    GameStage* stage = nullptr;

    /// The player's racer alone on the flat track with `extra` objects in the stage, running.
    Protagonist& StartRace(const std::string& extra) {
        // The stage data must be written before MakeStage. `extra` is JSON for one or more
        // objects, separated by commas and without enclosing brackets, as the last test shows.
        WriteStage("1001", 4, extra);
        stage = MakeStage();
        Run(0.5);  // settle on the ground
        stage->StartGame();
        return Racer(stage, 0);
    }
    // Writes the JSON with its extension but loads it without one. Templates are cached by path,
    // so a second call with the same path and different JSON would still give the first object.
    vx::SceneObject* Spawn(const std::string& path, const std::string& json) {
        Write(path + ".json", json);
        return vx::Instantiate(vx::AssetStore::Get().LoadTemplate(path));
    }
    /// A box tagged `tag` far from everything, to hand to a prop's contact hooks by hand.
    static vx::BoxCollider* Toucher(const char* tag) {
        // The tag doubles as the object's name. The distant position keeps the physics from
        // reporting contacts of its own, so a hook sees just the calls the test makes.
        vx::SceneObject* o = Make(tag);
        o->SetTag(tag);
        o->GetTransform()->SetPosition({50, 50, 0});
        return o->AddComponent<vx::BoxCollider>();
    }
    // Fills in the collider, its object and its tag, and leaves the other fields at their
    // defaults. The tag is read at the time of the call, so set it on the object first.
    static vx::Collision CollisionWith(vx::Collider* c) {
        vx::Collision hit;
        hit.collider = c;
        hit.object = c->Object();
        hit.tag = c->Object()->Tag();
        return hit;
    }
};

// The board's trigger is 8 wide and centred, so it spans x from -4 to 4 and a racer in an outer
// lane still hits it. The pad's tween neither plays nor kills itself, so a later IsPlaying can
// come only from the board.
TEST_F(PropsTest, ASpringboardThrowsARacerWithItsLaunchVelocityAndCuesItsPad) {
    Protagonist& racer = StartRace(R"({"name":"Board","position":[0,0,6],
        "components":[{"type":"Springboard","springSpeed":[0,12,7]},
                      {"type":"BoxCollider","size":[8,1,1],"center":[0,0.5,0],"isTrigger":true}],
        "children":[{"name":"Pad","components":[{"type":"TweenAnimation","kind":"Scale","endValue":[1,0.5,1],
                     "duration":0.1,"loops":2,"loopType":"Yoyo","autoPlay":false,"autoKill":false}]}]})");
    vx::SceneObject* board = stage->Object()->Child("Board");
    auto* spring = board->GetComponent<Springboard>();
    auto* pad = board->Child("Pad")->GetComponent<vx::TweenAnimation>();
    // The JSON names no animations for the board: the single entry is the tween found on its child
    // Pad.
    ASSERT_EQ(spring->dAnis.size(), 1u);

    // Called before the racer has reached the board, so neither the pad nor the racer may react to
    // this contact.
    spring->OnTriggerEnter(*Toucher("Crate"));
    EXPECT_FALSE(pad->IsPlaying()) << "only racers set a board off";
    EXPECT_EQ(racer.bodyState(), BodyState::Run);

    // Allows up to 180 frames, 3 s, and stops on the first frame that is no longer Run. The
    // velocity below is therefore read on the launch frame, before gravity has changed it.
    for (int f = 0; f < 180 && racer.bodyState() == BodyState::Run; ++f) Step();
    ASSERT_EQ(racer.bodyState(), BodyState::Jump);
    EXPECT_EQ(racer.Velocity(), glm::vec3(0, 12, 7)) << "the launch frame leaves the board's velocity as is";
    EXPECT_TRUE(pad->IsPlaying());
}

/// A cannon at z = 20 whose bullet waits hidden 1 unit in front of it at 0.8 size, with its muzzle effect.
class CannonTest : public PropsTest {
protected:
    // 1/64 is a power of two, so 64 steps sum to exactly 1 s and 192 to exactly 3 s. With 1/60 the
    // sums would round, and the exact frame numbers expected below could shift by one.
    static constexpr double Dt = 1.0 / 64;  // frames that add up exactly in floats
    Canon* canon = nullptr;
    vx::SceneObject* bullet = nullptr;

    void SetUp() override {
        // The base set-up has to come first, since Spawn writes assets and creates objects.
        PropsTest::SetUp();
        // The bullet's local (0, 1, -1) under a cannon at z = 20 gives the world position (0, 1,
        // 19) that each shot is checked against. It has no gravity, so its height stays at 1 in
        // flight.
        vx::SceneObject* o = Spawn("Prefabs/Canon", R"({"name":"Canon","position":[0,0,20],
            "components":[{"type":"Canon"}],"children":[
            {"name":"Bullet","active":false,"position":[0,1,-1],"scale":[0.8,0.8,0.8],
             "components":[{"type":"Rigidbody","useGravity":false},{"type":"SphereCollider","radius":0.4}]},
            {"name":"Muzzle","components":[{"type":"ParticleSystem","playOnAwake":false,"looping":false}]}]})");
        canon = o->GetComponent<Canon>();
        bullet = o->Child("Bullet");
    }
    float Seconds(int frames) const { return static_cast<float>(frames * Dt); }
};

TEST_F(CannonTest, FiresOnItsFirstFrameThenEveryThreeSecondsAndShrinksItsBulletAwayBetween) {
    auto* rig = bullet->GetComponent<vx::Rigidbody>();
    std::vector<int> shots;
    glm::vec3 atOne(0.f), atTwoAndAQuarter(0.f);
    int hiddenAt = 0;
    for (int f = 1; f <= 600; ++f) {
        // `detla` counts down to the next shot, so a frame in which it rises is a frame that
        // reloaded it, that is, a shot. It must be read before the step for the comparison to
        // work.
        const float before = canon->detla;
        Step(1, Dt);
        if (canon->detla > before) {
            // Each shot puts the bullet back at the muzzle at full size and launches it.
            shots.push_back(f);
            EXPECT_TRUE(bullet->ActiveSelf());
            EXPECT_EQ(bullet->GetTransform()->Position(), glm::vec3(0, 1, 19));
            EXPECT_EQ(bullet->GetTransform()->LocalScale(), glm::vec3(0.8f));
            EXPECT_EQ(rig->Velocity(), glm::vec3(0, 0, -15));
        }
        // Keeps the first hidden frame only. The bullet starts out inactive, but the shot on frame
        // 1 has already shown it by the time this is checked.
        if (!bullet->ActiveSelf() && hiddenAt == 0) hiddenAt = f;
        if (f == 64) atOne = bullet->GetTransform()->Position();
        // Frame 144 is 2.25 s. The shrink runs from 2 s to 2.5 s, so it is half done and the scale
        // is 0.8 * 0.5 = 0.4.
        if (f == 144) atTwoAndAQuarter = bullet->GetTransform()->LocalScale();
    }
    // 600 frames are 9.375 s. Shots fall on 1 + 192 * n, and the fifth would come on frame 769,
    // after the loop has ended.
    EXPECT_EQ(shots, (std::vector<int>{1, 193, 385, 577})) << "the first frame, then every 192 frames (3 s)";
    EXPECT_TRUE(canon->particle->IsPlaying());
    // Flying through the physics steps of frames 2 to 64, give or take one step of 0.02 s.
    EXPECT_NEAR(atOne.z, 19.f - 15.f * Seconds(63), 0.31f) << "15 units/s toward -z";
    EXPECT_NEAR(atOne.y, 1.f, 1e-4f);
    EXPECT_NEAR(atTwoAndAQuarter.x, 0.8f * 0.5f, 1e-4f) << "half size a quarter second into the shrink";
    EXPECT_EQ(hiddenAt, 160) << "hidden half a second after the shrink began, 2 s after the shot";
}

TEST_F(CannonTest, AtTimeScaleZeroTheCannonWaitsAndARealTimeParticleKeepsMoving) {
    // The duration of 10 s leaves room for the roughly 4.25 s played here, so the particle time
    // does not wrap round and can be compared by simple addition.
    vx::SceneObject* fx = Spawn("Prefabs/Sparks", R"({"name":"Sparks","components":[
        {"type":"ParticleSystem","duration":10},{"type":"RealTimeParticle"}]})");
    auto* sparks = fx->GetComponent<vx::ParticleSystem>();
    Step(64 * 2 + 16, Dt);  // 2.25 s: the bullet is shrinking
    const glm::vec3 scale = bullet->GetTransform()->LocalScale();
    const float countdown = canon->detla;
    const float sparksTime = sparks->Time();
    // From here scaled time stands still while frames go on. The countdown and the shrink must
    // hold their exact values, but the particle's clock gains the full 128 / 64 = 2 s.
    vx::Time::SetTimeScale(0.f);
    Step(64 * 2, Dt);
    EXPECT_EQ(canon->detla, countdown);
    EXPECT_EQ(bullet->GetTransform()->LocalScale(), scale);
    EXPECT_NEAR(sparks->Time(), sparksTime + 2.f, 1e-3f);
}

// The crate stands at x = -2.4, in the racer's own lane, so the racer runs into it without
// steering. The effect's template is a bare named object, which is enough to find it under the
// stage.
TEST_F(PropsTest, ABreakableBreaksOnARacerAndLeavesItsEffectUnderTheStage) {
    Write("Particles/Crate_break.json", R"({"name":"Crate_break"})");
    Protagonist& racer = StartRace(R"({"name":"Crate","position":[-2.4,0.5,5],
        "components":[{"type":"ColliderDestroy","destroyEffect":"Particles/Crate_break"},
                      {"type":"BoxCollider","size":[1,1,1]}]})");
    // A Ref turns false once its object is destroyed, which makes it usable as the loop condition;
    // a raw pointer would dangle.
    vx::Ref<vx::SceneObject> crate = stage->Object()->Child("Crate");
    for (int f = 0; f < 180 && crate; ++f) Step();
    ASSERT_FALSE(crate) << "the racer ran into the crate";
    vx::SceneObject* effect = stage->Object()->Child("Crate_break");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTransform()->Position(), glm::vec3(-2.4f, 0.5f, 5.f));
    // The crate stood at z = 5. Getting past 6 shows that the collision did not stop the racer for
    // good.
    Run(1.0);
    EXPECT_GT(racer.GetTransform()->Position().z, 6.f) << "and runs on";
}

TEST_F(PropsTest, ABreakableKeepsStillForOthersAndBreaksWithoutAnEffectWhenItHasNone) {
    struct Case {
        const char* tag;
        bool breaks;
    };
    for (const Case c : {Case{"BeatBack", false}, Case{"Player", true}}) {
        SCOPED_TRACE(c.tag);
        vx::SceneObject* crate = Make("Crate");
        auto* breakable = crate->AddComponent<ColliderDestroy>();
        const vx::Ref<vx::SceneObject> alive(crate);
        // The toucher is created before the objects are counted, so the crate is the one object
        // expected to change the count.
        const vx::Collision hit = CollisionWith(Toucher(c.tag));
        const int before = vx::Engine::Get().ObjectCount();
        breakable->OnCollisionBegin(hit);
        Step();
        EXPECT_EQ(!alive, c.breaks);
        // For the racer the count drops by exactly one. If an effect had been spawned it would
        // make up for the lost crate and the count would stay level.
        EXPECT_EQ(vx::Engine::Get().ObjectCount(), before - (c.breaks ? 1 : 0)) << "no effect appears";
    }
}

/// A block that slides 2 units sideways for 0.5 s a cycle, with its tween trigger.
class TweenTriggerTest : public PropsTest {
protected:
    TweenTrigger* trigger = nullptr;
    vx::TweenAnimation* slide = nullptr;
    vx::SceneObject* block = nullptr;

    // Both arguments are spliced into the middle of a JSON object, so each must be empty or begin
    // with a comma, as in `,"playedDestroy":true`. The final Step lets the components start, so a
    // self-playing slide is already one frame in when this returns.
    void Build(const std::string& triggerFields, const std::string& tweenFields) {
        // Templates are cached by path: each variant gets its own.
        block = Spawn("Prefabs/Block" + std::to_string(_variant++), R"({"name":"Block","components":[
            {"type":"TweenTrigger")" + triggerFields +
                                                                        R"(},
            {"type":"TweenAnimation","kind":"LocalMove","endValue":[2,0,0],"duration":0.5,"ease":"Linear")" +
                                                                        tweenFields + R"(},
            {"type":"BoxCollider","size":[1,1,1]}],
          "children":[{"name":"Lid","components":[{"type":"BoxCollider","size":[1,0.2,1],"isTrigger":true}]}]})");
        trigger = block->GetComponent<TweenTrigger>();
        slide = block->GetComponent<vx::TweenAnimation>();
        Step();
    }
    float X() const { return block->GetTransform()->LocalPosition().x; }

private:
    // Tells apart the builds within one test. googletest creates a new fixture for each test, so
    // it starts from 0 again.
    int _variant = 0;
};

TEST_F(TweenTriggerTest, ARacerSetsOffTheMovementAndAnAutoKilledOneSwitchesTheCollidersOff) {
    Build("", R"(,"autoPlay":false,"autoKill":true)");
    // The block's own collider and the one on its child Lid are both collected.
    ASSERT_EQ(trigger->colliders.size(), 2u);
    trigger->OnTriggerEnter(*Toucher("Crate"));
    trigger->OnCollisionBegin(CollisionWith(Toucher("BeatBack")));
    Step(10);
    EXPECT_EQ(X(), 0.f) << "only racers set it off";
    EXPECT_TRUE(trigger->colliders[0]->Enabled());

    // The colliders are checked before another frame runs: they go off when the movement starts,
    // not when it ends.
    trigger->OnCollisionBegin(CollisionWith(Toucher("Player")));
    EXPECT_TRUE(slide->IsPlaying());
    for (const auto& c : trigger->colliders) EXPECT_FALSE(c->Enabled());
    // 60 frames are 1 s, twice the length of the slide, so the block has come to rest at its end
    // value.
    Step(60);
    EXPECT_FLOAT_EQ(X(), 2.f);
}

TEST_F(TweenTriggerTest, ASelfPlayingMovementIsNeverRestartedByAContact) {
    Build("", R"(,"autoKill":false)");
    Step(15);  // a quarter second in
    const float x = X();
    // A restart would send the block back to x = 0, and one frame later it would be far short of
    // the roughly 1 unit it had covered, so the comparison below would fail.
    trigger->DoPlayAni("Player");
    Step();
    EXPECT_GT(X(), x) << "it goes on from where it was";
    EXPECT_TRUE(trigger->colliders[0]->Enabled()) << "without auto-kill the block stays solid";
}

TEST_F(TweenTriggerTest, AnEndlessMovementRestsForTheLoopIntervalAfterEachCycle) {
    struct Case {
        float interval;
        float xAt;
    };
    // Cycles of 0.5 s from 0 out to 2. At 0.9 s the second cycle began at 0.75 s after a rest of 0.25 s,
    // or at 0.5 s without one.
    for (const Case c : {Case{0.25f, 0.6f}, Case{0.f, 1.6f}}) {
        SCOPED_TRACE(c.interval);
        Build(R"(,"loopInterval":)" + std::to_string(c.interval),
              R"(,"loops":-1,"loopType":"Restart","autoKill":false)");
        Step(53);  // with the frame of Build, 0.9 s
        // The block moves about 0.067 units a frame, so the tolerance allows a delay of roughly
        // two frames in pausing and resuming.
        EXPECT_NEAR(X(), c.xAt, 0.15f);
        // Removes this block at once so that the next case starts with an empty scene.
        vx::Engine::Get().DestroyImmediate(block);
    }
}

TEST_F(TweenTriggerTest, PlayedDestroyRemovesTheObjectOnceItsFirstMovementEnds) {
    Build(R"(,"playedDestroy":true)", "");
    const vx::Ref<vx::SceneObject> alive(block);
    // With the frame of Build this is 26 frames, about 0.43 s, just short of the 0.5 s slide. Ten
    // more make 0.6 s, past its end.
    Step(25);
    EXPECT_TRUE(alive);
    Step(10);
    EXPECT_FALSE(alive);
}

TEST_F(PropsTest, TheContactRelayPassesTriggerEntriesAndCollisionsToItsSubscribers) {
    // A trigger pad and a solid floor, each with a relay, and a box dropping through the pad onto the floor.
    vx::SceneObject* pad = Make("Pad");
    pad->GetTransform()->SetPosition({0, 2, 0});
    pad->AddComponent<vx::BoxCollider>()->SetTrigger(true);
    vx::SceneObject* floor = Make("Floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    // A height of 1 centred on y = -0.5 puts the top of the floor at y = 0.
    floor->AddComponent<vx::BoxCollider>()->SetSize({4, 1, 4});
    vx::SceneObject* ball = Make("Ball");
    ball->SetTag("Ball");
    ball->GetTransform()->SetPosition({0, 4, 0});
    ball->AddComponent<vx::Rigidbody>();
    auto* ballBox = ball->AddComponent<vx::BoxCollider>();
    ballBox->SetSize({0.5f, 0.5f, 0.5f});

    std::vector<std::string> got;
    auto* padRelay = pad->AddComponent<ColliderTrigger>();
    auto* floorRelay = floor->AddComponent<ColliderTrigger>();
    padRelay->TriggerEnter.Add([&](vx::SceneObject* self, vx::Collider& other) {
        got.push_back("enter " + self->Name() + " " + other.Object()->Name());
    });
    floorRelay->CollisionEnter.Add([&](vx::SceneObject* self, const vx::Collision& c) {
        got.push_back("collide " + self->Name() + " " + c.tag);
    });
    // Add returns an id that Remove takes. This handler is gone before the ball lands, so
    // "removed" must not show up in the list.
    const int silent = floorRelay->CollisionEnter.Add(
        [&](vx::SceneObject*, const vx::Collision&) { got.push_back("removed"); });
    floorRelay->CollisionEnter.Remove(silent);
    auto* receive = floor->AddComponent<CollisionReceive>();
    // Init replaces the handlers added earlier: this one stays silent, and the one given to Init
    // reports the collision.
    receive->TriggerEnter.Add([&](const vx::Collision&) { got.push_back("replaced"); });
    receive->Init([&](const vx::Collision& c) { got.push_back("receive " + c.tag); });

    Run(2.0);
    // The exact list also checks that each contact is reported once, although the ball goes on
    // resting on the floor.
    EXPECT_EQ(got, (std::vector<std::string>{"enter Pad Ball", "collide Floor Ball", "receive Ball"}));
}

TEST_F(PropsTest, TheAnimationRelayPassesTheNameOfAClipEvent) {
    // A clip event calls a function by name. The relay answers to "NameToEvent" and hands on its
    // string; the event for "Other" must not reach the subscriber.
    Write("Anim/Props/pass.json",
          R"({"length":0.3,"events":[{"time":0.1,"function":"NameToEvent","string":"Go"},
        {"time":0.2,"function":"Other","string":"No"}]})");
    vx::SceneObject* o = Spawn("Prefabs/Passer", R"({"name":"Passer","components":[
        {"type":"AnimationPassEvent"},{"type":"LegacyAnimation","clips":["Anim/Props/pass"]}]})");
    std::vector<std::string> names;
    o->GetComponent<AnimationPassEvent>()->AniPassEvent.Add(
        [&](const std::string& n) { names.push_back(n); });
    Run(0.5);
    EXPECT_EQ(names, std::vector<std::string>{"Go"});
}

TEST_F(PropsTest, RotateUVTurnsItsOwnMaterialAndStartsOverAt360) {
    Write("Materials/Turn.json", R"({"shader":"RotateUV","color":[1,1,1,1]})");
    const std::string turner = R"({"name":"Sign","components":[{"type":"MeshFilter","shape":"Box"},
        {"type":"MeshRenderer","material":"Materials/Turn"},{"type":"RotateUV","Speed":60}]})";
    vx::SceneObject* a = Spawn("Prefabs/Sign", turner);
    vx::SceneObject* b = Spawn("Prefabs/Sign", turner);
    auto* ra = a->GetComponent<RotateUV>();
    // Set before the first step, so b turns at twice the speed of a from the start: 60 degrees
    // against 30 after half a second.
    b->GetComponent<RotateUV>()->Speed = 120;
    Step(30);
    EXPECT_NEAR(ra->m_Angle, 30.f, 1e-3f);
    // Two signs on one material turn each at its own pace; the shared material stays as it was.
    const auto angle = [](vx::SceneObject* o) {
        return o->GetComponent<vx::MeshRenderer>()->SharedMaterial()->GetFloat(vx::ShaderProperty::Angle);
    };
    // The component counts in degrees while the shader property holds radians, hence the factor pi
    // / 180.
    EXPECT_NEAR(angle(a), 30.f * 0.017453292f, 1e-5f);
    EXPECT_NEAR(angle(b), 60.f * 0.017453292f, 1e-5f);
    EXPECT_EQ(vx::Material::Load("Materials/Turn")->GetFloat(vx::ShaderProperty::Angle), 0.f);

    // One frame at 60 degrees a second adds 1, giving 360.9, which is past the limit.
    ra->m_Angle = 359.9f;
    Step();
    EXPECT_EQ(ra->m_Angle, 0.f) << "reset, not wrapped to 0.9";
    Step();
    EXPECT_NEAR(ra->m_Angle, 1.f, 1e-4f);
}

TEST_F(PropsTest, TheTrackTemplatesLaunchBreakFireAndMoveOnTheTrack) {
    // Copies the real assets to where the test's loader looks. The material and the break effect
    // are on the list because the templates depend on them.
    for (const char* rel : {"Prefabs/Track/Springboard.json", "Prefabs/Track/Crate.json",
                            "Prefabs/Track/Canon.json", "Prefabs/Track/MovingBlock.json",
                            "Materials/Prop.json", "Particles/NewEffect/Vfx/vfx_crate_break.json"})
        Write(rel, vxtest::ReadBytes(std::filesystem::path(VX_SOURCE_ASSET_DIR) / rel));
    // Opened before the stage is built, so that warnings from loading the templates count as well.
    const vx::LogCapture log;
    // The racer runs at x = -2.4 from z = 0: onto the board, over to the crate; cannon and block stand
    // further on than it gets.
    Protagonist& racer = StartRace(R"({"template":"Prefabs/Track/Springboard","position":[0,0,4]},
        {"template":"Prefabs/Track/Crate","position":[-2.4,0,36]},
        {"template":"Prefabs/Track/Canon","position":[0,0,150]},
        {"template":"Prefabs/Track/MovingBlock","position":[0,0,100]})");
    vx::SceneObject* root = stage->Object();
    const vx::Ref<vx::SceneObject> crate = root->Child("Crate");
    vx::SceneObject* bullet = root->Child("Canon")->Child("Bullet");
    vx::Transform* block = root->Child("MovingBlock")->Child("Block")->GetTransform();
    const float blockX = block->LocalPosition().x;
    float highest = 0.f;
    bool fired = false;
    for (int f = 0; f < 60 * 8 && crate; ++f) {
        Step();
        highest = std::max(highest, racer.GetTransform()->Position().y);
        // Collected over the whole loop, because the bullet goes back to the muzzle with each
        // shot. ActiveSelf is needed since a hidden bullet still has a position.
        fired |= bullet->ActiveSelf() && bullet->GetTransform()->Position().z < 140.f;
    }
    EXPECT_GT(highest, 8.f) << "the springboard threw the racer";
    EXPECT_FALSE(crate) << "the racer broke the crate";
    EXPECT_NE(root->Child("vfx_crate_break"), nullptr);
    EXPECT_TRUE(fired) << "the cannon shot down the track";
    EXPECT_NE(block->LocalPosition().x, blockX) << "the block moves";
    EXPECT_EQ(log.Count(vx::LogLevel::Error) + log.Count(vx::LogLevel::Warn), 0);
}

}  // namespace
