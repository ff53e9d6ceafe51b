#include <glm/geometric.hpp>
#include <vector>

#include "platform/core/Trace.h"
#include "tests/TraceReader.h"
#include "tests/audio/SoundFixture.h"
#include "tests/race/RaceFixture.h"
#include "track/BoxKey.h"

namespace {

using vxtest::RaceTest;

BoxKey* TheKey(GameStage* s) {
    std::vector<BoxKey*> keys;
    s->Object()->GetComponentsInChildren(keys);
    return keys.size() == 1 ? keys[0] : nullptr;
}

TEST_F(RaceTest, OnlyThePlayerTakesTheKeyOfAKeyLevelAndOnlyOnce) {
    UserData::Tutorials(true);
    for (int level : {3, 4}) {
        const int taken = level == 3 ? 1 : 0;  // level 3 has a key at z = 290, level 4 none
        UserData::latelyLevel(level);
        UserData::Inst().HasBoxKey(0);
        WriteStage(std::to_string(1000 + level));
        GameStage* s = MakeStage();
        ASSERT_EQ(s->pList.size(), 4u);
        // Rivals on and high over the key, and past it, take nothing.
        for (int i = 1; i < 4; ++i)
            Racer(s, i).GetTransform()->SetPosition({-2.4f + 1.6f * i, 3.f * (i - 1), 288.f + 3.f * i});
        Run(0.5);
        EXPECT_EQ(UserData::Inst().HasBoxKey(), 0) << level;
        // Only z counts: 1.1 short of the key is not yet; 0.9 short, 6 units above it, is.
        Racer(s, 0).GetTransform()->SetPosition({2.f, 7.2f, 288.9f});
        Step();
        EXPECT_EQ(UserData::Inst().HasBoxKey(), 0) << level;
        Racer(s, 0).GetTransform()->SetPosition({2.f, 7.2f, 289.1f});
        Step();
        EXPECT_EQ(UserData::Inst().HasBoxKey(), taken) << level;
        Run(2);
        EXPECT_EQ(UserData::Inst().HasBoxKey(), taken) << level;
        EXPECT_EQ(TheKey(s), nullptr) << level;
    }
}

TEST_F(RaceTest, TheKeyFliesIntoThePlayersHeadAndSparklesThereForATime) {
    const auto file = dir / "trace.jsonl";
    ASSERT_TRUE(vx::Trace::Open(file.string()));
    vxtest::SoundFixture::Start(dir / "assets");
    UserData::latelyLevel(3);
    WriteStage("1003");
    GameStage* s = MakeStage();
    const vx::Ref<BoxKey> key(TheKey(s));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->keyState, KeyState::Ready);
    vx::Transform* racer = Racer(s, 0).GetTransform();
    // Taken from 20 units past it: at 20 units a second the flight lasts about one second.
    racer->SetPosition({-2.4f, 0.05f, 310.f});
    Step();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->keyState, KeyState::StartEat);
    EXPECT_EQ(UserData::Inst().HasBoxKey(), 1);  // counted at once, before it arrives
    const glm::vec3 head = racer->Position() + glm::vec3(0, 2, 0);
    float gap = glm::distance(key->GetTransform()->Position(), head);
    const int expected = static_cast<int>(gap / BoxKey::FlySpeed * 60);
    int frames = 0;
    while (key && frames < 120) {
        Step();
        ++frames;
        if (!key) break;
        const float now =
            glm::distance(key->GetTransform()->Position(), racer->Position() + glm::vec3(0, 2, 0));
        EXPECT_LT(now, gap);  // homes in every frame
        gap = now;
        if (frames == 15) {
            EXPECT_GT(key->GetTransform()->LocalScale().x, 1.2f);  // the pop swells it
        }
    }
    EXPECT_FALSE(key);
    EXPECT_GE(frames, expected - 1);
    EXPECT_LE(frames, expected + 9);  // the pop's rise lengthens the flight a little
    vx::SceneObject* sparkle = racer->Object()->Child("vfx_key");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->GetTransform()->LocalPosition(), glm::vec3(0, 2, 0));
    Run(BoxKey::EffectLife - 0.1);
    EXPECT_NE(racer->Object()->Child("vfx_key"), nullptr);
    Run(0.2);
    EXPECT_EQ(racer->Object()->Child("vfx_key"), nullptr);
    EXPECT_EQ(UserData::Inst().HasBoxKey(), 1);
    vx::Trace::Close();
    const auto sounds = vxtest::TraceReader(file).Of("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["key"], BoxKey::SoundKey);
}

}  // namespace
