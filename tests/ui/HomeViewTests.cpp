#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/SoundEntity.h"
#include "audio/Voice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Trace.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "platform/vcam/CameraBlender.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/FileBytes.h"
#include "tests/TraceReader.h"
#include "tests/audio/SoundFixture.h"
#include "tests/race/RaceFixture.h"
#include "ui/GameUIView.h"
#include "ui/HomeView.h"

namespace {

using vx::PointerEvent;
using vx::PointerType;

// The shipped UI root and home screen over a one-racer stage on a 540 x 960 screen; taps go through the
// hit test as a finger's would.
class HomeViewTest : public vxtest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        vx::UiSystem::Get().Reset();
        vx::Screen::SetSize(540, 960);
        for (const char* f : {"UI/Prefab/UIRoot.json", "UI/Prefab/HomeView.json", "UI/Prefab/TitleView.json",
                              "UI/Atlas.json", "UI/Atlas.png", "Materials/UIGray.json"}) {
            // copy_file creates no directories, so each target folder is made first;
            // create_directories does nothing where it already exists.
            std::filesystem::create_directories((dir / "assets" / f).parent_path());
            std::filesystem::copy_file(oldRoot / f, dir / "assets" / f,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        WriteStage("1001");
    }
    void TearDown() override {
        vx::UiSystem::Get().Reset();
        RaceTest::TearDown();
    }
    HomeView* OpenHome() {
        UIManager::GetInst();
        HomeView* home = UIManager::OpenWindow<HomeView>();
        Step(3);  // the stage is created and spawns its racer
        return home;
    }
    static void TapAt(const glm::vec2& p) {
        // The three events share one position, as in a tap without a drag, and the frame
        // afterwards lets deferred work such as destroying a closed window take effect.
        for (PointerType t : {PointerType::Press, PointerType::Release, PointerType::Click})
            vx::UiSystem::Get().Route(PointerEvent{t, p.x, p.y, {}});
        Step();
    }
    static glm::vec2 Centre(const vx::Component* c) {
        // Layout comes first because the settings panel moves, and a centre from an older layout
        // would send the tap to the wrong place.
        vx::UiSystem::Get().Layout(540, 960);
        return c->Object()->GetComponent<vx::RectTransform>()->ScreenCenter();
    }
    static void Tap(const vx::Component* c) { TapAt(Centre(c)); }
    // True when a finger at the widget's centre reaches it (not masked away or covered).
    static bool Reachable(const vx::Component* c) {
        // HitTest gives the graphic that would receive the tap, so the answer is yes only if that
        // is the widget's own graphic.
        return vx::UiSystem::Get().HitTest(Centre(c)) == c->Object()->GetComponent<vx::Graphic>();
    }
};

TEST_F(HomeViewTest, OnlyTheStartButtonStartsTheRace) {
    // A Ref turns false once the view is destroyed, which a raw pointer could not show; the test
    // relies on this before and after the start tap.
    vx::Ref<HomeView> home = OpenHome();
    GameStage* stage = GameStage::curInst.Get();
    ASSERT_TRUE(stage && !stage->pList.empty());
    TapAt({270, 480});  // the open stage in the middle of the screen
    TapAt({270, 100});
    EXPECT_TRUE(home);
    EXPECT_EQ(Racer(stage, 0).bodyState(), BodyState::Ready);
    EXPECT_EQ(UIManager::GetInst()->GetOpenWindow<GameUIView>(), nullptr);

    Tap(home->startBtn.Get());
    EXPECT_FALSE(home);
    EXPECT_NE(Racer(stage, 0).bodyState(), BodyState::Ready);
    EXPECT_NE(UIManager::GetInst()->GetOpenWindow<GameUIView>(), nullptr);
}

TEST_F(HomeViewTest, TheGearFoldsTheSettingsPanelOutAndBackIn) {
    HomeView* home = OpenHome();
    EXPECT_FALSE(Reachable(home->musicBtn.Get()));  // folded into the mask
    // The same button is tapped twice: the first tap unfolds the panel and the second folds it
    // back.
    for (bool open : {true, false}) {
        Tap(home->settingBtn.Get());
        // Gives the fold animation time to end, since the exact positions and sizes below hold
        // only at rest.
        Run(0.7);
        EXPECT_EQ(home->settingBtn->IsOn(), open);
        EXPECT_EQ(home->btnsTrans->anchoredPosition, glm::vec2(0, open ? 0 : 250));
        EXPECT_EQ(home->settingBg->sizeDelta, glm::vec2(62, open ? 310 : 62));
        for (const vx::Toggle* t : {home->musicBtn.Get(), home->soundBtn.Get(), home->vibBtn.Get()})
            EXPECT_EQ(Reachable(t), open) << t->Object()->Name();
    }
}

TEST_F(HomeViewTest, TogglesShowTheSavedSettingsAndWriteEachChange) {
    // Has to be written before the screen opens, because the toggles take their state from the
    // store during set-up.
    vx::KeyValueStore::Main().SetInt("GameSetting_music", 0);
    HomeView* home = OpenHome();
    struct Case {
        vx::Toggle* toggle;
        vx::Graphic* offMark;
        const char* key;
        bool (*get)();
    };
    const Case cases[] = {
        {home->musicBtn.Get(), home->musicOff.Get(), "GameSetting_music", &Voice::GetMusic},
        {home->soundBtn.Get(), home->soundOff.Get(), "GameSetting_voice", &Voice::GetVoice},
        {home->vibBtn.Get(), home->vibOff.Get(), "GameSetting_vibrate", &Voice::GetVibration}};
    // Set-up shows the save and writes nothing: music off with its mark, the others on by default.
    for (const Case& c : cases) {
        // Comparing with a std::string compares the characters; two const char pointers would
        // compare addresses.
        const bool on = c.key != std::string("GameSetting_music");
        EXPECT_EQ(c.toggle->IsOn(), on) << c.key;
        EXPECT_EQ(c.offMark->Object()->ActiveSelf(), !on) << c.key;
        // The music key is there because the test wrote it. The other two must still be missing,
        // which proves that showing their defaults saved nothing.
        EXPECT_EQ(vx::KeyValueStore::Main().Has(c.key), !on) << c.key;
    }
    Tap(home->settingBtn.Get());
    Run(0.7);
    for (const Case& c : cases)
        for (int i = 0; i < 2; ++i) {
            const bool was = c.toggle->IsOn();
            Tap(c.toggle);
            EXPECT_EQ(c.toggle->IsOn(), !was) << c.key;
            EXPECT_EQ(c.get(), !was) << c.key;
            // The default of -1 tells a key that was not written from one saved as 0.
            EXPECT_EQ(vx::KeyValueStore::Main().GetInt(c.key, -1), was ? 0 : 1) << c.key;
            EXPECT_EQ(c.offMark->Object()->ActiveSelf(), was) << c.key;
        }
}

TEST_F(HomeViewTest, TheSettingsTogglesDriveTheMusicTheClickAndTheVibrationAtOnce) {
    const auto file = dir / "trace.jsonl";
    ASSERT_TRUE(vx::Trace::Open(file.string()));
    vxtest::SoundFixture::Start(dir / "assets");
    HomeView* home = OpenHome();
    Tap(home->settingBtn.Get());
    Run(0.7);
    const auto music = [] {
        const vx::Ref<vx::AudioSource> bg = SoundEntity::BgAudioSource();
        return bg && bg->IsPlaying();
    };
    EXPECT_FALSE(music());      // nothing plays before a race or a switch
    Tap(home->musicBtn.Get());  // off: nothing to pause
    Tap(home->musicBtn.Get());  // on before any race music: the default music
    EXPECT_TRUE(music());
    Tap(home->musicBtn.Get());
    EXPECT_FALSE(music());
    EXPECT_TRUE(SoundEntity::BgAudioSource()->IsPaused());
    Tap(home->musicBtn.Get());
    EXPECT_TRUE(music());

    Tap(home->vibBtn.Get());    // off: no vibration
    Tap(home->vibBtn.Get());    // on: the device once, then the feedback request to the bridge
    Tap(home->soundBtn.Get());  // off: silent, so its own click is not heard
    Tap(home->soundBtn.Get());
    vx::Trace::Close();
    const vxtest::TraceReader trace(file);
    std::vector<std::string> sounds, musics;
    for (const auto& e : trace.Of("sound")) sounds.push_back(e["key"]);
    for (const auto& e : trace.Of("music")) musics.push_back(e["key"]);
    // The gear, four music taps, two vibration taps and the sound switched back on click.
    EXPECT_EQ(sounds, std::vector<std::string>(8, "Common:button"));
    EXPECT_EQ(musics, (std::vector<std::string>{"BGM:bg", "BGM:bg"}));
    const auto vibrations = trace.Of("vibrate");
    ASSERT_EQ(vibrations.size(), 2u);
    EXPECT_EQ(vibrations[0]["args"], nlohmann::json::array());
    EXPECT_EQ(vibrations[1]["args"], nlohmann::json::array({40, 1}));
}

/// The first object named `name` in a tree of template or scene objects ("children" below each).
const nlohmann::json* FindNamed(const nlohmann::json& objects, std::string_view name) {
    for (const nlohmann::json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const nlohmann::json* found = FindNamed(o["children"], name)) return found;
    }
    return nullptr;
}

/// The first component of `type` on a template or scene object.
const nlohmann::json& ComponentOf(const nlohmann::json& object, std::string_view type) {
    for (const nlohmann::json& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + std::string(type) + " on " + object.value("name", ""));
}

/// A JSON array of three numbers as a vector.
glm::vec3 Vec3(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

TEST_F(HomeViewTest, TheButtonsLeaveTheRacersAndEachOtherClearOnPhonesAndTablets) {
    UserData::Tutorials(true);  // four racers on the start line
    // The shipped overview camera as the home screen has it (aimed at nobody until a race starts) and the
    // shipped first stage's slots.
    const nlohmann::json scene = nlohmann::json::parse(vxtest::ReadBytes(oldRoot / "Scenes/GameScene.json"));
    const nlohmann::json* overview = FindNamed(scene["objects"], "CM_Overview");
    const nlohmann::json stageJson =
        nlohmann::json::parse(vxtest::ReadBytes(oldRoot / "Prefabs/Stage/Stage_1001.json"));
    const nlohmann::json* slots = FindNamed(stageJson["children"], "StartPoint");
    ASSERT_TRUE(overview && slots);
    const nlohmann::json& lens = ComponentOf(*overview, "VirtualCamera");
    vx::SceneObject* main = Make("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<vx::Camera>();
    main->AddComponent<vx::CameraBlender>()->defaultBlend = vx::BlendStyle::Cut;
    vx::SceneObject* v = Make("CM_Overview");
    v->GetTransform()->SetPosition(Vec3((*overview)["position"]));
    v->GetTransform()->SetEulerAngles(Vec3((*overview)["rotation"]));
    auto* vcam = v->AddComponent<vx::VirtualCamera>();
    vcam->fieldOfView = lens["fieldOfView"].get<float>();

    // Clearance a finger and the eye want between a button and a racer or another button: canvas units.
    constexpr float Clear = 24.f;
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{540, 1170}, std::pair{768, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        vx::Screen::SetSize(w, h);
        HomeView* home = OpenHome();
        GameStage* stage = GameStage::curInst.Get();
        ASSERT_EQ(stage->pList.size(), (*slots)["children"].size());
        for (size_t i = 0; i < stage->pList.size(); ++i)
            Racer(stage, int(i)).GetTransform()->SetPosition(Vec3((*slots)["children"][i]["position"]));
        Step();
        vx::UiSystem::Get().Layout(w, h);
        // Pixels per canvas unit: the canvas fits the 1080 x 1920 reference inside the screen.
        const float unit = std::min(float(w) / 1080.f, float(h) / 1920.f);
        auto grown = [&](vx::UiRect r) {
            r.min -= Clear * unit;
            r.max += Clear * unit;
            return r;
        };
        auto overlap = [](const vx::UiRect& a, const vx::UiRect& b) {
            return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        };
        const vx::UiRect start =
            grown(home->startBtn->Object()->GetComponent<vx::RectTransform>()->ScreenRect());
        const vx::UiRect skins = home->skinsBtn->Object()->GetComponent<vx::RectTransform>()->ScreenRect();
        // The settings panel's whole rectangle: where it reaches when unfolded.
        const vx::UiRect panel =
            BaseView::Find<vx::RectTransform>(home->GetTransform(), "SettingBtns")->ScreenRect();
        EXPECT_FALSE(overlap(start, skins)) << "start and skins buttons";
        // A thumb's width, about 44 points, is some 120 canvas units on a phone 1080 units wide.
        const vx::Component* buttons[] = {home->startBtn.Get(), home->skinsBtn.Get(), home->settingBtn.Get(),
                                          home->musicBtn.Get(), home->soundBtn.Get(), home->vibBtn.Get()};
        for (const vx::Component* b : buttons) {
            const glm::vec2 size = b->Object()->GetComponent<vx::RectTransform>()->ScreenRect().Size() / unit;
            EXPECT_GE(std::min(size.x, size.y), 120.f) << b->Object()->Name();
        }
        EXPECT_FALSE(overlap(grown(panel), skins)) << "settings panel and skins button";
        for (size_t i = 0; i < stage->pList.size(); ++i) {
            // A racer and its shadow: a box a unit wide and deep, two units tall, on the ground.
            const glm::vec3 p = Racer(stage, int(i)).GetTransform()->Position();
            vx::UiRect body{{1e9f, 1e9f}, {-1e9f, -1e9f}};
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner =
                    p + glm::vec3(c & 1 ? 0.5f : -0.5f, c & 2 ? 2.f : -p.y, c & 4 ? 0.5f : -0.5f);
                const glm::vec2 s(vx::Camera::Main()->WorldToScreenPoint(corner));
                body.min = glm::min(body.min, s);
                body.max = glm::max(body.max, s);
            }
            EXPECT_FALSE(overlap(start, body))
                << "start button and racer " << i << " (" << body.max.y << " px)";
            EXPECT_FALSE(overlap(grown(skins), body)) << "skins button and racer " << i;
        }
        home->Close();
        Step();
    }
}

}  // namespace
