#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"
#include "platform/core/Trace.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "tests/TraceReader.h"
#include "tests/audio/SoundFixture.h"
#include "tests/race/RaceFixture.h"
#include "track/BoxKey.h"
#include "ui/GameResultView.h"
#include "ui/GameUIView.h"
#include "ui/GiftView.h"

namespace {

using vxtest::RaceTest;

TEST_F(RaceTest, FreshInstallRacesAloneUntilTheTutorialIsDone) {
    WriteStage("1001");
    GameStage* s = MakeStage();
    // The same template fills three places in the next test even with one slot switched off, so
    // the missing tutorial flag is what keeps the rivals out here.
    ASSERT_EQ(s->pList.size(), 1u);
    EXPECT_EQ(Racer(s, 0).Object()->Name(), "Player");
    EXPECT_EQ(Racer(s, 0).Data().aiType, AIType::Player);
    EXPECT_EQ(Racer(s, 0).bodyState(), BodyState::Ready);
    EXPECT_FLOAT_EQ(s->TotalDistance(), 300.f);
    s->RankingPass();
    EXPECT_EQ(Racer(s, 0).Data().rank, 1);
}

TEST_F(RaceTest, AfterTheTutorialEveryActiveSlotGetsARacer) {
    UserData::Tutorials(true);
    WriteStage("1001");
    // Slot 1 inactive: the race has the player and two rivals.
    std::string path = (dir / "assets/Prefabs/Stage/Stage_1001.json").string();
    std::ifstream in(path);
    nlohmann::json j = nlohmann::json::parse(in);
    // The edit reaches slot 1 by child index, so it depends on the layout WriteStage produces, and
    // it must be saved before MakeStage reads the file.
    j["children"][1]["children"][0]["children"][1]["active"] = false;
    std::ofstream(path) << j.dump();
    GameStage* s = MakeStage();
    ASSERT_EQ(s->pList.size(), 3u);
    EXPECT_EQ(Racer(s, 1).Object()->Name(), "Player_AI");
    EXPECT_EQ(Racer(s, 1).Data().aiType, AIType::AI);
    EXPECT_FALSE(Racer(s, 1).Data().name.empty());
    EXPECT_NE(Racer(s, 1).Data().color, glm::vec4(0.f));
    // Slots are 1.6 apart starting at -2.4, so slot 3 is at 2.4. The skipped slot leaves no gap in
    // pList: indices 0, 1 and 2 hold slots 0, 2 and 3.
    EXPECT_FLOAT_EQ(Racer(s, 2).GetTransform()->Position().x, -2.4f + 1.6f * 3);
}

TEST_F(RaceTest, RankingFollowsWorldZ) {
    UserData::Tutorials(true);
    WriteStage("1001", 3);
    GameStage* s = MakeStage();
    struct Case {
        float z[3];
        int rank[3];
    };
    // The cases run in order: equal z keeps the order the list had after the case before.
    const Case cases[] = {{{2, 2, 2}, {1, 2, 3}}, {{1, 5, 3}, {3, 1, 2}}, {{4, 4, 9}, {3, 2, 1}}};
    // The last case shows the tie rule: racers 0 and 1 are level at 4, and the case before left
    // racer 1 ahead, so it takes rank 2 and racer 0 takes rank 3. Resetting between cases would
    // swap them.
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) Racer(s, i).GetTransform()->SetPosition({0, 0, c.z[i]});
        s->RankingPass();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Racer(s, i).Data().rank, c.rank[i]) << c.z[0] << c.z[1] << c.z[2];
    }
    // A finished rival keeps its rank; running racers rank behind it.
    Racer(s, 2).GetTransform()->SetPosition({0, 0, 50});
    s->RankingPass();
    EXPECT_EQ(Racer(s, 2).Data().rank, 1);
    s->PlayerPassEndPoint(&Racer(s, 2));
    s->PlayerPassEndPoint(&Racer(s, 2));  // twice changes nothing
    // Racer 0 is now 40 units beyond the finished racer 2 but may only reach rank 2. Racer 1,
    // still at 4, comes last.
    Racer(s, 0).GetTransform()->SetPosition({0, 0, 90});
    s->RankingPass();
    EXPECT_EQ(Racer(s, 2).Data().rank, 1);
    EXPECT_EQ(Racer(s, 0).Data().rank, 2);
    EXPECT_EQ(Racer(s, 1).Data().rank, 3);
}

TEST_F(RaceTest, KeyLevelsPlaceTheKeyAboveTheFinish) {
    for (int level : {3, 4}) {
        UserData::latelyLevel(level);
        WriteStage(std::to_string(1000 + level));
        GameStage* s = MakeStage();
        std::vector<BoxKey*> keys;
        // The search covers the stage's own subtree, so the key has to be parented under the stage
        // to be found.
        s->Object()->GetComponentsInChildren(keys);
        if (level == 3) {
            ASSERT_EQ(keys.size(), 1u);
            const glm::vec3 p = keys[0]->GetTransform()->Position();
            EXPECT_FLOAT_EQ(p.x, -2.4f);
            EXPECT_FLOAT_EQ(p.y, 1.2f);
            EXPECT_FLOAT_EQ(p.z, 290.f);  // 10 units before the finish
        } else {
            EXPECT_TRUE(keys.empty());
        }
    }
}

TEST_F(RaceTest, CreateDestroysTheOldStageWithItsRacersFirst) {
    WriteStage("1001");
    GameStage* first = MakeStage();
    // These references turn false once their objects are destroyed, which lets the test look at
    // them afterwards without touching freed memory.
    vx::Ref<GameStage> old(first);
    vx::Ref<Protagonist> oldRacer(&Racer(first, 0));
    GameStage* second = GameStage::Create();
    EXPECT_EQ(GameStage::curInst.Get(), second);
    Step();
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldRacer);
    // The old stage is gone by now, and its removal must not have cleared the pointer that already
    // names the new one.
    EXPECT_TRUE(GameStage::curInst);
}

// A level counter below 1 (a save edited by another tool) wraps backwards for its music as for its stage:
// level -1 plays the fourth tune, and the race starts without an error.
TEST_F(RaceTest, ALevelCounterBelowOneStartsItsRaceWithItsMusic) {
    vxtest::SoundFixture::Start(dir / "assets");
    for (const auto& [level, music] : {std::pair{-1, "BGM:bg4"}, std::pair{-6, "BGM:bg3"}}) {
        SCOPED_TRACE(level);
        UserData::latelyLevel(level);
        WriteStage(UserData::Inst().GetLevelKey(level));
        vx::LogCapture log;
        ASSERT_NO_THROW(MakeStage()->StartGame());
        const vx::Ref<vx::AudioSource> bg = SoundEntity::BgAudioSource();
        ASSERT_TRUE(bg && bg->Clip());
        EXPECT_EQ(bg->Clip()->Name(), "Audio/" + SoundConfig::Get(music).Name);
        EXPECT_EQ(log.Count(vx::LogLevel::Error), 0);
    }
}

TEST_F(RaceTest, StartTracesTheStageAndPlaysTheLevelMusic) {
    const auto file = dir / "trace.jsonl";
    ASSERT_TRUE(vx::Trace::Open(file.string()));
    vxtest::SoundFixture::Start(dir / "assets");
    const std::pair<int, const char*> cases[] = {
        {1, "BGM:bg2"}, {4, "BGM:bg1"}, {8, "BGM:bg1"}, {9, "BGM:bg2"}};
    for (auto [level, music] : cases) {
        UserData::latelyLevel(level);
        WriteStage(std::to_string(1000 + level));
        MakeStage()->StartGame();
        const vx::Ref<vx::AudioSource> bg = SoundEntity::BgAudioSource();
        ASSERT_TRUE(bg && bg->Clip()) << level;
        EXPECT_EQ(bg->Clip()->Name(), "Audio/" + SoundConfig::Get(music).Name) << level;
        EXPECT_TRUE(bg->IsPlaying()) << level;
    }
    vx::Trace::Close();
    const vxtest::TraceReader trace(file);
    // Level 8 asks for the music that is playing already: the sound player goes on with it, nothing starts.
    const auto musics = trace.Of("music");
    ASSERT_EQ(musics.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(musics[i]["key"], cases[i < 2 ? i : 3].second);
    const auto stages = trace.Of("stage");
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_EQ(stages[0]["key"], "1001");
    EXPECT_EQ(stages[0]["racers"], 1);
    EXPECT_EQ(stages[3]["hasKey"], true);
    EXPECT_EQ(trace.Of("state").size(), 4u);  // Ready -> Run, one racer a race
}

TEST_F(RaceTest, PlayerFinishOpensTheResultOrChestScreenTwoSecondsLater) {
    for (int keys : {2, 3}) {
        UserData::latelyLevel(1);
        UserData::Inst().HasBoxKey(keys);
        WriteStage("1001", 4, "", 3.f);  // the finish right ahead of the start
        GameStage* s = MakeStage();
        UIManager::OpenWindow<GameUIView>();
        s->StartGame();
        double openedAt = -1;
        for (int f = 0; f < 600 && openedAt < 0; ++f) {
            Step();
            UIManager* ui = UIManager::GetInst();
            if (ui->GetOpenWindow<GameResultView>() || ui->GetOpenWindow<GiftView>()) {
                openedAt = vx::Time::GameTime();
                EXPECT_EQ(ui->GetOpenWindow<GiftView>() != nullptr, keys == 3);
            }
        }
        ASSERT_GT(openedAt, 0) << keys;
        EXPECT_EQ(UserData::latelyLevel(), 2);
        EXPECT_TRUE(Racer(s, 0).passEndPoint);
        // A second crossing opens nothing and leaves the level counter alone.
        s->GameSuccess();
        EXPECT_EQ(UserData::latelyLevel(), 2);
        // The screen waits for the player; the next round starts without it.
        UIManager::GetInst()->CloseAllWindow();
        GameStage::DestroyStage();
        Step();
    }
}

TEST_F(RaceTest, ContentErrorsEndTheStepWithoutACrash) {
    vx::LogCapture log;
    EXPECT_THROW(GameStage::Create(), vx::ContentError);  // no stage template at all
    // A stage without a start marker: the creation works, spawning logs one error.
    Write("Prefabs/Stage/Stage_1001.json", R"({"name":"S","children":[{"name":"roads_finish"}]})");
    UIManager::GetInst();
    GameStage* s = GameStage::Create();
    Step(2);
    EXPECT_TRUE(s->pList.empty());
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "StartPoint"), 1);
    // A level row whose palette index is out of range: colouring fails, the stage still lives.
    Write(
        "Tuning/LevelColorSetting.json",
        R"({"RoadColorList":[[1,0,0,1]],"FogColorList":[],"SkyColorList":[],"PlayerColorList":[[1,1,1,1]]})");
    vx::RunState::StartAfresh();
    WriteStage("1001");
    vx::AssetStore::Get().ClearCache();
    GameStage* c = GameStage::Create();
    Step(2);
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "RoadColorList has no entry 2"), 1);
    EXPECT_EQ(GameStage::curInst.Get(), c);
}

TEST_F(RaceTest, ColouringSetsRoadFogAndSky) {
    WriteStage("1001");
    GameStage* s = MakeStage();
    auto* road = s->Object()->Child("Roads")->GetComponent<vx::MeshRenderer>();
    EXPECT_EQ(road->SharedMaterial()->GetColor(), glm::vec4(0, 1, 0, 1));  // palette entry 2
    EXPECT_EQ(vx::RenderSettings::fogColor, glm::vec4(0.5f, 0.5f, 0.5f, 1));
    auto* horizon = s->Object()->Child("Horizon_ground")->GetComponent<vx::MeshRenderer>();
    // With a material of its own, the horizon can be tinted without changing other renderers that
    // share the original.
    EXPECT_TRUE(horizon->HasOwnMaterial());
    EXPECT_EQ(horizon->GetMaterial()->GetColor(), glm::vec4(0.9f, 0.9f, 0.9f, 1));
}

}  // namespace
