/*
 * Follows a cue through Voice: its key is looked up in the sound table, SoundEntity plays the
 * clip, the loopback device mixes it, and the trace records it. The tests read each of these
 * stages, with the log showing what was refused. Settings live in the key-value store, which a
 * test closes and opens again to imitate a restart. The fixture sets the asset root and the store
 * before it starts the player, and opens the trace last. Reading the trace closes it, so that
 * comes at the end of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ButtonSoundEffect.h"
#include "audio/Sound3DController.h"
#include "audio/SoundEntity.h"
#include "audio/Voice.h"
#include "data/SoundConfig.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/sdk/VibrationBridge.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "race/InitScene.h"
#include "tests/EngineFixture.h"
#include "tests/TempDir.h"
#include "tests/TraceReader.h"
#include "tests/audio/SoundFixture.h"

namespace {

// A sound player over tones for every clip of the sound table, a fresh save store and a trace file.
class VoiceTest : public vxtest::EngineTest {
protected:
    // Holds the clips, the save store and the trace. GoogleTest builds a new fixture object for
    // each test, so each one starts on an empty save.
    vxtest::TempDir dir{"vx_voice"};
    // The asset store is shared by the whole test program, so TearDown puts its root back.
    std::filesystem::path oldRoot;
    // Belongs to the scene object that SoundFixture::Start creates; the fixture only looks at it
    // and must not delete it.
    SoundEntity* player = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = vx::AssetStore::Get().Root();
        // The same folder goes to SoundFixture::Start below: clips are written there and loaded
        // through this root, so the two must agree.
        vx::AssetStore::Get().SetRoot(dir / "assets");
        vx::KeyValueStore::OpenMain(dir / "data");
        player = vxtest::SoundFixture::Start(dir / "assets");
        ASSERT_TRUE(vx::Trace::Open((dir / "trace.jsonl").string()));
        // The mixer fades out what an earlier test left playing over its next render; let that pass.
        Step(2);
    }
    void TearDown() override {
        // Closed first, so that nothing done while the engine is torn down lands in the trace. A
        // test that called Trace() has closed it already, so this may be the second close.
        vx::Trace::Close();
        EngineTest::TearDown();
        vxtest::SoundFixture::Reset();
        // Undoes the flag set by the late music test, which would otherwise change how a missing
        // file is treated in later tests.
        vx::AssetStore::ExpectLateFiles(false);
        vx::KeyValueStore::CloseMain();
        vx::AssetStore::Get().SetRoot(oldRoot);
    }
    // The trace so far (closes it; a test reads it once, at its end).
    vxtest::TraceReader Trace() {
        vx::Trace::Close();
        return vxtest::TraceReader(dir / "trace.jsonl");
    }
    // Keeps the order of the events. One without a key gives an empty string, so it shows up as a
    // mismatch in the comparison rather than as an exception.
    static std::vector<std::string> Keys(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> keys;
        for (const auto& e : events) keys.push_back(e.value("key", ""));
        return keys;
    }
    // Name of the clip on the background source ("" without one).
    static std::string MusicClip() {
        // Both the source and its clip can be missing, and a caller cannot tell the two apart from
        // the empty result.
        const vx::Ref<vx::AudioSource> bg = SoundEntity::BgAudioSource();
        return bg && bg->Clip() ? bg->Clip()->Name() : "";
    }
    static bool MusicPlays() {
        const vx::Ref<vx::AudioSource> bg = SoundEntity::BgAudioSource();
        return bg && bg->IsPlaying();
    }
};

// The store is empty here, so each getter has to answer true from its own default.
TEST_F(VoiceTest, AFreshInstallHasSoundMusicAndVibrationOn) {
    EXPECT_TRUE(Voice::GetVoice());
    EXPECT_TRUE(Voice::GetMusic());
    EXPECT_TRUE(Voice::GetVibration());
    EXPECT_TRUE(vx::KeyValueStore::Main().All().empty());  // reading writes nothing
}

TEST_F(VoiceTest, EachSettingSurvivesARestartUnderItsKey) {
    struct Case {
        const char* key;
        // Plain function pointers: lambdas that capture nothing convert to them, which lets the
        // two-argument SetMusic share the table with the other setters.
        void (*set)(bool);
        bool (*get)();
    };
    const Case cases[] = {
        {"GameSetting_voice", [](bool on) { Voice::SetVoice(on); }, &Voice::GetVoice},
        {"GameSetting_music", [](bool on) { Voice::SetMusic(on, false); }, &Voice::GetMusic},
        {"GameSetting_vibrate", [](bool on) { Voice::SetVibration(on); }, &Voice::GetVibration}};
    for (const Case& c : cases) {
        // The first value differs from the default of a fresh save and each later one from the
        // value before it, so an answer that is not updated fails.
        for (bool on : {false, true, false}) {
            c.set(on);
            vx::KeyValueStore::CloseMain();             // the app quits...
            vx::KeyValueStore::OpenMain(dir / "data");  // ...and starts again on the same save
            EXPECT_EQ(c.get(), on) << c.key;
            // Reading with -1 as the default tells a stored 0 from a missing key.
            EXPECT_EQ(vx::KeyValueStore::Main().GetInt(c.key, -1), on ? 1 : 0) << c.key;
        }
    }
}

TEST_F(VoiceTest, EveryEffectCueOfTheTablePlaysItsClipThroughTheSoundPlayer) {
    std::vector<std::string> played;
    // One below the first id, so the first cue must get 1025.
    int lastId = 1024;
    for (const SoundConfig& row : SoundConfig::Dic()) {
        // True for keys that begin with the prefix: music rows do not go through PlaySoundEffect.
        if (row.key.rfind("BGM:", 0) == 0) continue;
        // Each play must get a new id, which works because the keys differ: the same key asked for
        // twice within 0.05 s returns the old id.
        const int id = Voice::PlaySoundEffect(row.key);
        ASSERT_EQ(id, lastId + 1) << row.key;  // ids count up from 1025
        lastId = id;
        played.push_back(row.key);
        const PlayingEffectInfo* info = SoundEntity::FindEffect(id);
        ASSERT_NE(info, nullptr) << row.key;
        ASSERT_TRUE(info->Source && info->Source->Clip()) << row.key;
        // Holds while each effect row names a single clip; SoundFixture::WriteClips also accepts
        // several names joined by a colon.
        EXPECT_EQ(info->Source->Clip()->Name(), "Audio/" + row.Name) << row.key;
        EXPECT_FLOAT_EQ(info->Source->volume, row.Volume) << row.key;
        EXPECT_EQ(info->Source->loop, row.IsLoop) << row.key;
        EXPECT_TRUE(Voice::IsPlaySoundEffect(row.key)) << row.key;
        // The device mixes as the frame advances, so the peak means something only after a step.
        Step();
        EXPECT_GT(vx::AudioDevice::Get().LastPeak(), 1000) << row.key;  // the loopback device mixed it
    }
    // A row added to or removed from the table's effects changes this number.
    EXPECT_EQ(played.size(), 15u);  // the thirteen effects, the button click and the lottery tick
    EXPECT_EQ(Keys(Trace().Of("sound")), played);
}

TEST_F(VoiceTest, AOneShotRidesOnTheMusicSourceWithoutAnId) {
    Step();
    EXPECT_LT(vx::AudioDevice::Get().LastPeak(), 64);  // silence before (the mixer dithers)
    Voice::PlaySoundEffectOneShot("SFX:coin");
    Step();
    EXPECT_GT(vx::AudioDevice::Get().LastPeak(), 1000);  // heard, on the background source
    EXPECT_FALSE(MusicPlays());                          // the music itself was not started
    // No entry is made for a one-shot, so there is no id by which it could be stopped or paused
    // later.
    EXPECT_TRUE(player->m_allEffectDict.empty());
    EXPECT_EQ(Keys(Trace().Of("sound")), std::vector<std::string>{"SFX:coin"});
}

TEST_F(VoiceTest, AMutedCategoryStartsNothingAndTracesNothing) {
    vx::LogCapture log;
    Voice::SetVoice(false);
    EXPECT_EQ(Voice::PlaySoundEffect("SFX:jump"), -1);
    // This key has no row, yet nothing is logged: the switch is checked before the table is
    // searched.
    EXPECT_EQ(Voice::PlaySoundEffect("Common:newbutton"), -1);  // not even the warning of a missing row
    Voice::PlaySoundEffectOneShot("SFX:coin");
    EXPECT_TRUE(player->m_allEffectDict.empty());
    EXPECT_FALSE(MusicPlays());
    Step();
    EXPECT_LT(vx::AudioDevice::Get().LastPeak(), 64);

    // Effects go back on, so the silence in this half is due to the music switch alone.
    Voice::SetVoice(true);
    Voice::SetMusic(false, true);
    // Three ways of asking for music: by key, with the default, and through PlayBackground. None
    // may load a clip or mark the music as played.
    Voice::PlayBgMusic("BGM:bg2");
    Voice::PlayBgMusic();
    Voice::PlayBackground("BGM:bg3");
    EXPECT_FALSE(MusicPlays());
    EXPECT_EQ(MusicClip(), "");
    EXPECT_FALSE(Voice::IsPlayedBackMusic);
    Step(3);
    EXPECT_LT(vx::AudioDevice::Get().LastPeak(), 64);

    // The capture has been open since the top of the test, so this covers both halves.
    EXPECT_EQ(log.Count(vx::LogLevel::Warn), 0);
    const vxtest::TraceReader trace = Trace();
    EXPECT_TRUE(trace.Of("sound").empty());
    EXPECT_TRUE(trace.Of("music").empty());
}

TEST_F(VoiceTest, AnUnknownCueKeyWarnsOnceAndPlaysNothing) {
    for (const char* key : {"Common:newbutton", "SFX:coins", "SFX:nothing"}) {
        // A new capture for each key, so the counts start from zero.
        vx::LogCapture log;
        EXPECT_EQ(Voice::PlaySoundEffect(key), -1) << key;
        // The total shows that nothing else was logged as a warning; the next line shows that the
        // one warning names this key.
        EXPECT_EQ(log.Count(vx::LogLevel::Warn), 1) << key;
        EXPECT_EQ(log.Count(vx::LogLevel::Warn, std::string("not found SoundEffect key:") + key), 1) << key;
        EXPECT_FALSE(Voice::IsPlaySoundEffect(key));
    }
    vx::LogCapture log;
    Voice::PlaySoundEffectOneShot("SFX:nothing");
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "not found SoundEffect key:SFX:nothing"), 1);
    EXPECT_TRUE(player->m_allEffectDict.empty());
    EXPECT_FALSE(MusicPlays());
    EXPECT_TRUE(Trace().Of("sound").empty());
}

TEST_F(VoiceTest, ACueWhoseClipIsMissingWarnsWithBothPathsTried) {
    std::filesystem::remove(dir / "assets" / "Audio" / "Jump.3.1.wav");
    // Without this a clip already in memory could be played and the missing file would go
    // unnoticed.
    vx::AudioClip::ClearCache();
    vx::LogCapture log;
    EXPECT_EQ(Voice::PlaySoundEffect("SFX:jump"), -1);
    // The message holds the bare clip name and the path under Audio, and is matched as text, so
    // its spacing counts too.
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "未找到  Audio Clip :Jump.3.1 和 Audio/Jump.3.1"), 1);
    EXPECT_TRUE(Trace().Of("sound").empty());
}

TEST_F(VoiceTest, ACueFindsItsClipAgainAfterTheClipCacheIsCleared) {
    ASSERT_GT(Voice::PlaySoundEffect("SFX:jump"), 0);
    // Ten frames are 0.167 s, beyond the 0.05 s in which a repeated cue is swallowed and would
    // return the first id instead of -1.
    Step(10);
    std::filesystem::remove(dir / "assets" / "Audio" / "Jump.3.1.wav");
    vx::AudioClip::ClearCache();
    vx::LogCapture log;
    // The cue has to search for its clip again once the cache is empty; holding on to the clip of
    // the first play would fail here.
    EXPECT_EQ(Voice::PlaySoundEffect("SFX:jump"), -1);  // not the clip the cue found before
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "未找到  Audio Clip :Jump.3.1 和 Audio/Jump.3.1"), 1);
}

TEST_F(VoiceTest, PreparedEffectsPlayWithoutTheirFilesAndAMissingClipIsReportedOnlyWhenPlayed) {
    std::filesystem::remove(dir / "assets" / "Audio" / "Jump.3.1.wav");
    vx::AudioClip::ClearCache();
    vx::LogCapture log;
    // Loads the effect clips ahead of their first use. The missing one must pass without a log
    // line, since no one has asked to hear it yet.
    Voice::PrepareEffects();
    EXPECT_TRUE(log.Lines().empty());
    // Every other effect clip is loaded: with the files gone the cues still play them.
    std::filesystem::remove_all(dir / "assets" / "Audio");
    // Music rows are left out because preparing is about effects, and the jump because its file
    // was gone before the clips were loaded.
    for (const SoundConfig& row : SoundConfig::Dic()) {
        if (row.key.starts_with("BGM:") || row.key == "SFX:jump") continue;
        const PlayingEffectInfo* info = SoundEntity::FindEffect(Voice::PlaySoundEffect(row.key));
        ASSERT_TRUE(info && info->Source && info->Source->Clip()) << row.key;
        EXPECT_EQ(info->Source->Clip()->Name(), "Audio/" + row.Name) << row.key;
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Voice::PlaySoundEffect("SFX:jump"), -1);
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "未找到  Audio Clip :Jump.3.1 和 Audio/Jump.3.1"), 1);
    // The failed jump is the only thing logged in the whole test.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(VoiceTest, ACueAskedForAgainAFrameLaterSoundsOnceAndIsTracedAsSwallowed) {
    const int first = Voice::PlaySoundEffect("SFX:jump");
    Step();  // 1/60 s: the jump still plays
    // A swallowed request returns the id of the sound already playing, so the caller still holds
    // an id it can stop.
    EXPECT_EQ(Voice::PlaySoundEffect("SFX:jump"), first);
    EXPECT_EQ(player->m_allEffectDict.size(), 1u);
    // With the step above, 4 frames or 0.067 s have passed. The first sound lasts 0.5 s and still
    // plays, so the new one needs a second entry.
    Step(3);  // past the 0.05 s that count as the same moment
    EXPECT_EQ(Voice::PlaySoundEffect("SFX:jump"), first + 1);
    EXPECT_EQ(player->m_allEffectDict.size(), 2u);
    const std::vector<nlohmann::json> sounds = Trace().Of("sound");
    EXPECT_EQ(Keys(sounds), (std::vector<std::string>{"SFX:jump", "SFX:jump", "SFX:jump"}));
    // Only the second was swallowed: the trace tells it from the two that started.
    std::vector<bool> swallowed;
    // An event without the field counts as one that started.
    for (const auto& e : sounds) swallowed.push_back(e.value("swallowed", false));
    EXPECT_EQ(swallowed, (std::vector<bool>{false, true, false}));
}

TEST_F(VoiceTest, PlayingACueAgainReplacesItsStoredId) {
    const int first = Voice::PlaySoundEffect("SFX:jump");
    // 4 frames are 0.067 s, enough for the second request to start a sound of its own.
    Step(4);
    const int second = Voice::PlaySoundEffect("SFX:jump");
    ASSERT_GT(first, 0);
    ASSERT_EQ(second, first + 1);
    // The key leads only to the id stored last, so this stops the second sound. The first plays on
    // and can be reached only by its own id.
    Voice::StopSoundEffect("SFX:jump");
    EXPECT_TRUE(Voice::IsPlaySoundEffect(first));
    EXPECT_FALSE(Voice::IsPlaySoundEffect(second));
    EXPECT_FALSE(Voice::IsPlaySoundEffect("SFX:jump"));
    Voice::PauseEffect(first);
    EXPECT_FALSE(Voice::IsPlaySoundEffect(first));
    Voice::ResumeEffect(first);
    EXPECT_TRUE(Voice::IsPlaySoundEffect(first));
    // The id of a cue that did not start; stopping it must leave the other sounds alone.
    Voice::StopSoundEffect(-1);  // nothing
    EXPECT_TRUE(Voice::IsPlaySoundEffect(first));
}

TEST_F(VoiceTest, TheRaceMusicRotatesWithTheLevelAndRestartsNothingThatPlayedLast) {
    // Level counter L plays "BGM:bg" followed by (L rem 4) + 1, as the race start asks for it.
    const std::pair<int, const char*> levels[] = {
        {1, "BGM:bg2"}, {2, "BGM:bg3"}, {3, "BGM:bg4"}, {4, "BGM:bg1"}, {5, "BGM:bg2"}};
    std::vector<std::string> expected;
    for (auto [level, key] : levels) {
        // Level 3 gives 3 % 4 + 1 = 4 and level 4 gives 0 + 1 = 1, so the tunes go round in fours
        // and level 5 has the tune of level 1.
        Voice::PlayBgMusic(Voice::BgMusicName + std::to_string(level % 4 + 1));
        const SoundConfig& row = SoundConfig::Get(key);
        EXPECT_EQ(MusicClip(), "Audio/" + row.Name) << level;
        EXPECT_TRUE(MusicPlays()) << level;
        EXPECT_FLOAT_EQ(SoundEntity::BgAudioSource()->volume, row.Volume);
        expected.push_back(key);
        // Each level asks for another tune than the one before, so stopping in between does not
        // keep the next from starting.
        Voice::StopBackgroundMusic();  // the result screen
        EXPECT_FALSE(MusicPlays());
        Step();
    }
    // The same music again is ignored by the sound player, so stopped music stays silent.
    Voice::PlayBgMusic("BGM:bg2");
    EXPECT_FALSE(MusicPlays());
    // The ignored request at the end adds no event, so the trace holds just the five that started.
    EXPECT_EQ(Keys(Trace().Of("music")), expected);
}

// Music asked for by a key with no row is no reason to stop the step that asked: it is said once and
// nothing plays.
TEST_F(VoiceTest, MusicWithoutARowIsSaidOnceAndPlaysNothing) {
    vx::LogCapture log;
    // The key is asked for three times on separate frames, yet the error may be logged only the
    // first time.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(Voice::PlayBgMusic("BGM:bg0"));
        Step();
    }
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "BGM:bg0"), 1);
    EXPECT_FALSE(MusicPlays());
    // The failed requests must not leave anything behind that blocks a valid key.
    Voice::PlayBgMusic("BGM:bg2");  // the next tune plays as ever
    EXPECT_TRUE(MusicPlays());
}

TEST_F(VoiceTest, SwitchingMusicOffPausesAtOnceAndOnResumesWhereItWas) {
    Voice::PlayBgMusic("BGM:bg3");
    // 12 frames let 0.2 s of music play, so a resume can be told from a restart.
    Step(12);
    const float at = SoundEntity::BgAudioSource()->Time();
    EXPECT_GT(at, 0.f);
    Voice::SetMusic(false, true);
    EXPECT_FALSE(MusicPlays());
    EXPECT_TRUE(SoundEntity::BgAudioSource()->IsPaused());
    Step(12);
    Voice::SetMusic(true, true);
    EXPECT_TRUE(MusicPlays());
    EXPECT_EQ(MusicClip(), "Audio/" + SoundConfig::Get("BGM:bg3").Name);  // resumed, not the default music
    // Another 12 frames passed during the pause. Had the music run on, it would be about 0.2 s
    // further, four times the tolerance.
    EXPECT_NEAR(SoundEntity::BgAudioSource()->Time(), at, 0.05f);
    // The start and the resume are each traced under the same key; the pause adds nothing.
    EXPECT_EQ(Keys(Trace().Of("music")), (std::vector<std::string>{"BGM:bg3", "BGM:bg3"}));
}

TEST_F(VoiceTest, SwitchingMusicOnBeforeAnyRaceMusicStartsTheDefaultMusic) {
    Voice::SetMusic(false, true);
    EXPECT_FALSE(MusicPlays());
    // No music has been started, so there is nothing to resume and the default row is played
    // instead.
    Voice::SetMusic(true, true);
    EXPECT_TRUE(Voice::IsPlayedBackMusic);
    EXPECT_TRUE(MusicPlays());
    EXPECT_EQ(MusicClip(), "Audio/" + SoundConfig::Get(Voice::BgMusicName).Name);
    // A stopped music comes back from its beginning when switched on again.
    Voice::StopBackgroundMusic();
    Voice::SetMusic(false, true);
    // Unlike a plain request for the tune that played last, which stays silent after a stop,
    // switching the setting on brings the music back.
    Voice::SetMusic(true, true);
    EXPECT_TRUE(MusicPlays());
    EXPECT_EQ(Keys(Trace().Of("music")), (std::vector<std::string>{"BGM:bg", "BGM:bg"}));
}

TEST_F(VoiceTest, VibrationOffSendsNothingAndOnSendsFortyAndOne) {
    // The count runs on across tests, so only the difference from here is compared.
    const int calls = vx::VibrationBridge::CallCount();
    Voice::SetVibration(false);
    Voice::PlayVibration(1);
    EXPECT_EQ(vx::VibrationBridge::CallCount(), calls);

    Voice::SetVibration(true);  // its feedback request
    Voice::PlayVibration(1);
    Voice::PlayVibration(7);  // the same request whatever the strength
    // One call from switching vibration on and two from the requests; switching it off sent none.
    EXPECT_EQ(vx::VibrationBridge::CallCount(), calls + 3);
    const auto vibrations = Trace().Of("vibrate");
    ASSERT_EQ(vibrations.size(), 3u);
    for (const auto& v : vibrations) EXPECT_EQ(v["args"], nlohmann::json::array({40, 1}));
}

TEST_F(VoiceTest, SettingTheSoundEffectsRaisesTheChangeWithTheNewValue) {
    std::vector<bool> seen;
    const int id = Voice::VoiceSettingChange.Add([&seen](bool on) { seen.push_back(on); });
    Voice::SetVoice(false);
    // The same value again is raised too: listeners hear of every set, not only of changes.
    Voice::SetVoice(false);
    Voice::SetVoice(true);
    // The handler refers to a local vector and the callback is static, so it must be removed
    // before the test ends.
    Voice::VoiceSettingChange.Remove(id);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
}

TEST_F(VoiceTest, ButtonsAndTogglesPlayTheClickCueOfTheirType) {
    vx::SceneObject* b = Make("Button");
    vx::Button* button = b->AddComponent<vx::Button>();
    b->AddComponent<ButtonSoundEffect>();
    vx::SceneObject* t = Make("Toggle");
    vx::Toggle* toggle = t->AddComponent<vx::Toggle>();
    t->AddComponent<ButtonSoundEffect>();
    vx::SceneObject* u = Make("UseButton");
    vx::Button* use = u->AddComponent<vx::Button>();
    // The type is set after the component is added but before its first frame.
    u->AddComponent<ButtonSoundEffect>()->type = ButtonType::Use;
    Make("Plain")->AddComponent<ButtonSoundEffect>();  // neither: does nothing
    Step();                                            // they subscribe before their first frame

    vx::LogCapture log;
    button->Click();
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    use->Click();  // its row is missing from the table
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "not found SoundEffect key:Common:newbutton"), 1);
    // From here on the clicks must leave no trace.
    Voice::SetVoice(false);
    button->Click();
    toggle->SetIsOn(false);
    // One from the button and two from the toggle. They fall on one frame, but a swallowed cue is
    // traced as well, so all three appear. The cue without a row is only logged.
    EXPECT_EQ(Keys(Trace().Of("sound")),
              (std::vector<std::string>{"Common:button", "Common:button", "Common:button"}));
    EXPECT_STREQ(ButtonSoundEffect::CueKey(ButtonType::Nomal), "Common:button");
    EXPECT_STREQ(ButtonSoundEffect::CueKey(ButtonType::Use), "Common:newbutton");
    EXPECT_STREQ(ButtonSoundEffect::CueKey(ButtonType::Coins), "SFX:coins");
}

TEST_F(VoiceTest, ASceneSourceFollowsTheSoundSettingOnlyWhenTheGameBooted) {
    vx::SceneObject* boot = Make("Boot");
    // Sets InitScene::inst, which the second half needs to be empty again.
    boot->AddComponent<InitScene>();
    ASSERT_TRUE(InitScene::inst);
    // Switched off before the controller exists, so the source must pick up the current setting
    // and not only later changes.
    Voice::SetVoice(false);
    vx::SceneObject* o = Make("Speaker");
    vx::AudioSource* source = o->AddComponent<vx::AudioSource>();
    o->AddComponent<Sound3DController>();
    EXPECT_TRUE(source->mute);
    Voice::SetVoice(true);
    EXPECT_FALSE(source->mute);
    Voice::SetVoice(false);
    EXPECT_TRUE(source->mute);
    // Effects are on again for the second half, so a muted source there cannot be put down to the
    // setting.
    Voice::SetVoice(true);

    // Destroyed at once rather than at the end of a frame, because the instance has to be gone
    // before the next controller is added.
    vx::Engine::Get().DestroyImmediate(boot);
    ASSERT_FALSE(InitScene::inst);
    vx::SceneObject* q = Make("LoneSpeaker");
    vx::AudioSource* lone = q->AddComponent<vx::AudioSource>();
    q->AddComponent<Sound3DController>();
    EXPECT_TRUE(lone->mute);  // no boot: muted whatever the setting
    Voice::SetVoice(true);
    EXPECT_TRUE(lone->mute);

    // Destroying the speaker must take its handler off the static callback, or the next change of
    // the setting would call into a destroyed object.
    const int handlers = Voice::VoiceSettingChange.Count();
    vx::Engine::Get().DestroyImmediate(o);
    EXPECT_EQ(Voice::VoiceSettingChange.Count(), handlers - 1);
}

}  // namespace

// Music asked for while its file is still on its way (the browser fetches the race music after the first
// frame): quietly nothing, then it starts once the file is there, unless the music was stopped or paused
// since (a paused one starts when resumed).
TEST_F(VoiceTest, MusicAskedForBeforeItsFileArrivedStartsWhenItIsThere) {
    // What happens between the request and the arrival of the file; each case is paired with
    // whether the music plays in the end.
    enum class Meanwhile { Nothing, Stop, PauseThenResume, PauseOnly };
    const std::pair<Meanwhile, bool> cases[] = {{Meanwhile::Nothing, true},
                                                {Meanwhile::Stop, false},
                                                {Meanwhile::PauseThenResume, true},
                                                {Meanwhile::PauseOnly, false}};
    const std::string name = SoundConfig::Get("BGM:bg2").Name;
    const std::filesystem::path file = dir / "assets" / "Audio" / (name + ".wav");
    const std::filesystem::path away = dir / (name + ".wav");
    std::vector<std::string> expected;
    for (auto [meanwhile, plays] : cases) {
        const int c = static_cast<int>(meanwhile);
        // Each case asks for the same tune, so the one left by the case before is stopped and its
        // name forgotten; otherwise the request would be ignored as the last one played.
        Voice::StopBackgroundMusic();
        SoundEntity::s_lastPlayingBgMusicName.clear();
        vx::AudioClip::ClearCache();  // the clip loaded in the case before
        // Moving the clip out of the asset folder stands for a file that has not arrived yet.
        std::filesystem::rename(file, away);
        // While late files are expected, a missing clip is no reason for a warning, which the
        // counts below check.
        vx::AssetStore::ExpectLateFiles(true);
        {
            vx::LogCapture log;
            Voice::PlayBgMusic("BGM:bg2");
            Step(30);
            EXPECT_FALSE(MusicPlays()) << c;
            EXPECT_EQ(log.Count(vx::LogLevel::Warn) + log.Count(vx::LogLevel::Error), 0) << c;
        }
        if (meanwhile == Meanwhile::Stop) Voice::StopBackgroundMusic();
        if (meanwhile == Meanwhile::PauseThenResume || meanwhile == Meanwhile::PauseOnly)
            Voice::PauseBackMusic();
        // The file has to be back in place before the arrival is announced, since that is when the
        // waiting music looks for it.
        std::filesystem::rename(away, file);
        vx::AssetStore::LateFilesArrived();
        Step(30);
        // The pause still holds after the file has come; only the request without a key, which
        // resumes, lets the music start.
        if (meanwhile == Meanwhile::PauseThenResume) {
            EXPECT_FALSE(MusicPlays()) << c;
            Voice::PlayBgMusic();
            Step(30);
        }
        EXPECT_EQ(MusicPlays(), plays) << c;
        if (plays) {
            EXPECT_EQ(MusicClip(), "Audio/" + name) << c;
            // A request that finds no file leaves no event. Only a real start does, so the four
            // cases give two.
            expected.push_back("BGM:bg2");
        }
    }
    EXPECT_EQ(Keys(Trace().Of("music")), expected);
}
