/*
 * Gives each race test a small world on disk and helpers to run it. Setup points the shared asset
 * store and the save store at a temporary folder and writes minimal JSON prefabs, animations, UI
 * views and tuning there; teardown puts the asset root back. A test then calls WriteStage for the
 * level it will play, MakeStage to create that stage, and steps frames from there. Names inside
 * the JSON matter as much as the files, because tests and controllers look objects, bones and
 * states up by name.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "data/GameSetting.h"
#include "data/UserData.h"
#include "platform/assets/AssetStore.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/KeyValueStore.h"
#include "race/GameStage.h"
#include "race/LevelColorSetting.h"
#include "race/PlayerBaseSetting.h"
#include "race/Protagonist.h"
#include "tests/EngineFixture.h"
#include "tests/TempDir.h"
#include "tests/audio/SoundFixture.h"
#include "ui/UIManager.h"

namespace vxtest {

/// A tiny world for racer and stage tests: its own asset folder with a flat track, a racer template with a
/// bare skin, empty effects, and a fresh save store. Stages are written per test with WriteStage.
class RaceTest : public EngineTest {
protected:
    // Holds both the asset tree ("assets") and the save store ("data"). GoogleTest builds a new
    // fixture object for each test, so neither carries over to the next one.
    TempDir dir{"vx_race"};
    // The asset store is shared by the whole process, so the root found at setup is kept here for
    // teardown to restore.
    std::filesystem::path oldRoot;

    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = vx::AssetStore::Get().Root();
        vx::AssetStore::Get().SetRoot(dir / "assets");
        vx::KeyValueStore::OpenMain(dir / "data");
        WriteCommonAssets();
    }
    // The base teardown goes first, while this test's store and assets are still in place: a stage
    // that is destroyed writes its pending coins to the store. Closing the store or switching the
    // root earlier would pull them away from under that work.
    void TearDown() override {
        EngineTest::TearDown();
        vx::KeyValueStore::CloseMain();
        vx::AssetStore::Get().SetRoot(oldRoot);
    }

    // `rel` is relative to the asset folder, and missing parent folders are created. Writing the
    // same path again replaces the earlier text, so a test can override a common asset.
    void Write(const std::string& rel, const std::string& text) {
        const auto p = dir / "assets" / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    /// Bending-pole stand-ins for the vault: each named pole with a grip bone, and its run / jump
    /// controller whose jump clip releases at 0.75 s and ends at 0.99 s.
    void WritePoleAssets(std::initializer_list<const char*> poles = {"Stick_01"}) {
        for (const char* pole : poles)
            Write(std::string("Prefabs/Skins/Stick/") + pole + ".json",
                  std::string(R"({"name":")") + pole + R"(","components":[
                    {"type":"Animator","controller":"Anim/Stick"},
                    {"type":"BoxCollider","enabled":false,"center":[0,0.9,0.8],"size":[0.1,0.1,4]}],
                   "children":[{"name":"Bone001","position":[0,0.9,-0.22]}]})");
        // The curve's path must match the pole's child "Bone001", and its first key equals that
        // bone's rest position, so the grip starts without a jolt. The last key falls at 0.75, the
        // moment EndPoleJump fires, so the grip is at (0, 3, 3) on release.
        Write("Anim/StickJump.json", R"({"length":1,"curves":[{"path":"Bone001","property":"position",
            "keys":[[0,0,0.9,-0.22],[0.75,0,3,3]]}],
            "events":[{"time":0.75,"function":"EndPoleJump"},{"time":0.99,"function":"JumpAniEventEnd"}]})");
        Write("Anim/Stick.json", R"({"defaultState":"StickRun","states":[{"name":"StickRun"},
            {"name":"StickJump","clip":"Anim/StickJump"},{"name":"Empty"}]})");
    }
    void WriteCommonAssets() {
        vxtest::SoundFixture::WriteClips(dir / "assets");  // the cues' clips: a missing one is a warning
        // The capsule is 1.6 high and centred at 0.8, so its bottom sits at the racer's origin: a
        // racer at y = 0 stands exactly on the ground.
        Write("Prefabs/Player.json", R"({"name":"Player","tag":"Player","components":[
            {"type":"Protagonist"},
            {"type":"Rigidbody","mass":1,"freezeRotation":true},
            {"type":"CapsuleCollider","center":[0,0.8,0],"radius":0.35,"height":1.6,"friction":0}],
          "children":[{"name":"vfx_move_trailing"},{"name":"vfx_mc_boost","active":false}]})");
        // This text is spliced in below as the only child of "Bip001", so its brackets must
        // balance by themselves. Both arms branch off the neck, each running down to one finger.
        const std::string hand = R"({"name":"Bip001 Pelvis","children":[{"name":"Bip001 Spine","children":[
            {"name":"Bip001 Spine1","children":[{"name":"Bip001 Neck","children":[
              {"name":"Bip001 L Clavicle","children":[{"name":"Bip001 L UpperArm","children":[{"name":"Bip001 L Forearm",
                "children":[{"name":"Bip001 L Hand","children":[{"name":"Bip001 L Finger1"}]}]}]}]},
              {"name":"Bip001 R Clavicle","children":[{"name":"Bip001 R UpperArm","children":[{"name":"Bip001 R Forearm",
                "children":[{"name":"Bip001 R Hand","children":[{"name":"Bip001 R Finger0"}]}]}]}]}]}]}]}]})";
        // The ghost fade test expects exactly this colour back after a revival; change both
        // together.
        Write("Prefabs/Skins/Character/Character_skin_01.json",
              R"({"name":"Skin","components":[{"type":"Animator","controller":"Anim/Racer"},
                 {"type":"SkinnedMeshRenderer","material":{"shader":"Standard","color":[0.2,0.4,0.6,1]},
                  "parts":[{"shape":"Box"}],"bones":["Bip001"]}],
                 "children":[{"name":"Bip001","children":[)" +
                  hand + "]}]}");
        // The states have no clips, so tests can follow a racer's animation by state name only. A
        // comma is put before each state except the first, which finds the string still empty.
        std::string states;
        for (const char* s :
             {"idle", "run", "jump", "doublejump", "dead", "trebboRun", "poleJump", "slidedown", "dance"})
            states += std::string(states.empty() ? "" : ",") + R"({"name":")" + s + R"(","speed":1})";
        Write("Anim/Racer.json",
              R"({"defaultState":"idle","parameters":{"runSpeed":0},"states":[)" + states + "]}");
        Write("Particles/NewEffect/Vfx/vfx_jump_trailing.json",
              R"({"name":"Trail","components":[{"type":"TrailRenderer"}]})");
        // Each object is named like its file because tests count shown effects by object name
        // under the stage.
        for (const char* e :
             {"vfx_toground", "vfx_death", "vfx_electricshock", "vfx_tohit", "vfx_perfectjump", "vfx_key"})
            Write(std::string("Particles/NewEffect/Vfx/") + e + ".json",
                  std::string(R"({"name":")") + e + "\"}");
        Write("Particles/wind/wind_speedup.json", R"({"name":"wind"})");
        Write("Prefabs/obstacle/Rewards/level_key.json", R"({"name":"level_key"})");
        // The root is called "Body", unlike its file, and tests count it by that name. The pieces
        // are 0.3 boxes with centres 0.5 apart, leaving a gap of 0.2, so they don't start out
        // overlapping.
        Write("Prefabs/Death_body.json", R"({"name":"Body","children":[
            {"name":"A","components":[{"type":"Rigidbody"},{"type":"BoxCollider","size":[0.3,0.3,0.3]}]},
            {"name":"B","position":[0,0.5,0],"components":[{"type":"Rigidbody"},{"type":"BoxCollider","size":[0.3,0.3,0.3]}]}]})");
        Write("UI/Prefab/UIRoot.json",
              R"({"name":"UIRoot","components":[{"type":"UIManager","TouchEvent":"TouchPanel"}],
            "children":[{"name":"TouchPanel","components":[{"type":"PointerEventHub"}]},
                        {"name":"#UpLayer","children":[{"name":"WindowRoot"}]}]})");
        for (const char* v : {"GameUIView", "GameResultView", "GiftView", "TutorialsView", "HomeView"})
            Write(std::string("UI/Prefab/") + v + ".json",
                  std::string(R"({"name":")") + v + R"(","components":[{"type":")" + v + "\"}]}");
        // Must come after the loop above, which writes a plain TutorialsView to the same path;
        // this fuller version replaces it.
        Write("UI/Prefab/TutorialsView.json", R"({"name":"TutorialsView","components":[{"type":"CanvasGroup"},
            {"type":"PointerEventHub"},{"type":"TutorialsView"}]})");
        // The road, fog and sky lists have six entries each, so one index from 0 to 5 fits all
        // three. Keep their lengths equal when adding a colour.
        Write("Tuning/LevelColorSetting.json",
              R"({"RoadColorList":[[1,0,0,1],[1,0,0,1],[0,1,0,1],[0,0,1,1],[1,1,0,1],[0,1,1,1]],
            "FogColorList":[[0,0,0,1],[0,0,0,1],[0.5,0.5,0.5,1],[0.6,0.6,0.6,1],[0.7,0.7,0.7,1],[0.8,0.8,0.8,1]],
            "SkyColorList":[{"TopColor":[0,0,1,1],"BottomColor":[1,1,1,1]},{"TopColor":[0,0,1,1],"BottomColor":[1,1,1,1]},
                            {"TopColor":[0,0,0.5,1],"BottomColor":[0.9,0.9,0.9,1]},{"TopColor":[0,0,1,1],"BottomColor":[1,1,1,1]},
                            {"TopColor":[0,0,1,1],"BottomColor":[1,1,1,1]},{"TopColor":[0,0,1,1],"BottomColor":[1,1,1,1]}],
            "PlayerColorList":[[1,0,0,1],[0,0,1,1]]})");
    }

    /// A stage for `key` ("1001"...): flat ground tagged "Plane" (top at y = 0) from z = -20 to 400, the
    /// given racer slots (x positions; an "!" before a slot makes it inactive) and extra objects.
    void WriteStage(const std::string& key, int slots = 4, const std::string& extra = "",
                    float finishZ = 300) {
        std::string slotJson;
        // Four slots stand at x = -2.4, -0.8, 0.8 and 2.4, centred on the ground, which spans -4
        // to 4. A fifth would land on its edge at x = 4. Slot 0 is the lane where the tests expect
        // the player to revive.
        for (int i = 0; i < slots; ++i)
            slotJson += std::string(i ? "," : "") + R"({"name":"Slot_)" + std::to_string(i) +
                        R"(","position":[)" + std::to_string(-2.4f + 1.6f * i) + ",0.05,0]}";
        // The finish trigger reaches from y = 0 to 6 and is 10 wide against the ground's 8, so it
        // covers the full track width. `extra` must be one or more comma-separated JSON objects
        // without a leading comma, which is added here only when `extra` is not empty.
        Write("Prefabs/Stage/Stage_" + key + ".json", R"({"name":"Stage_)" + key + R"(","children":[
                {"name":"Roads","components":[{"type":"MeshFilter","shape":"Box"},{"type":"MeshRenderer","material":"Materials/Road"}],
                 "children":[{"name":"Ground","tag":"Plane","position":[0,-0.5,190],
                   "components":[{"type":"BoxCollider","size":[8,1,420]}]}]},
                {"name":"Start","children":[{"name":"StartPoint","tag":"StartPoint","children":[)" +
                                                          slotJson + R"(]}]},
                {"name":"roads_finish","position":[0,0,)" +
                                                          std::to_string(finishZ) + R"(],"children":[
                  {"name":"Success","tag":"Success","position":[0,3,0],"components":[{"type":"BoxCollider","size":[10,6,1],"isTrigger":true}]}]},
                {"name":"Horizon_ground","components":[{"type":"MeshFilter","shape":"Plane"},{"type":"MeshRenderer","material":"Materials/Road"}]})" +
                                                          (extra.empty() ? "" : "," + extra) + "]}");
        Write("Materials/Road.json", R"({"shader":"Standard","color":[1,1,1,1]})");
    }

    /// Creates the current level's stage and runs frames until its racers are spawned.
    GameStage* MakeStage() {
        // The UI manager is brought up before the stage. The stage file for the current level must
        // already have been written with WriteStage.
        UIManager::GetInst();
        GameStage* s = GameStage::Create();
        Step(2);
        return s;
    }
    /// Runs frames for `seconds` of game time at 60 frames per second.
    void Run(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
    // `at` throws for an index outside the list, a negative one included, since the cast turns it
    // into a huge value. The racer itself must still exist, as its pointer is dereferenced
    // unchecked.
    static Protagonist& Racer(GameStage* s, int i) { return *s->pList.at(static_cast<size_t>(i)).Get(); }
};

}  // namespace vxtest
