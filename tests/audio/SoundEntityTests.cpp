/*
 * Drives SoundEntity through its static calls and checks the result three ways: the entries of its
 * effect list, the state of the audio sources, and the peak the device mixed last. The clips are
 * short generated tones of known length, so a step count at 60 frames a second decides whether a
 * sound should still be running. Tests that need a player call MakePlayer first, which uses up one
 * frame. SoundEntity keeps its state in static members, so the fixture clears the cached switches
 * and the last music name before each test.
 */
#include <gtest/gtest.h>

#include "audio/SoundEntity.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "tests/platform/audio/AudioFixture.h"

namespace {

using vx::AudioDevice;

class SoundEntityTest : public vxtest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // These are static and outlive a test, so each test begins with no cached switch and no
        // music name left by an earlier one.
        SoundEntity::muteSoundEffectGetted = SoundEntity::muteBackgroundGetted = false;
        SoundEntity::s_lastPlayingBgMusicName.clear();
        // The lengths matter to the step counts below: 0.5 s is 30 frames, 0.05 s is 3, and the 1
        // s and 2 s tones are the music.
        WriteTone("SFX_short", 0.5);
        WriteTone("SFX_tick", 0.05);
        WriteTone("BGM_a", 2.0, 2);
        WriteTone("BGM_b", 1.0, 2);
    }
    // Also sets boot, which SourceCount dereferences, so a test must call this before it counts
    // sources.
    SoundEntity* MakePlayer() {
        boot = Make("Boot");
        SoundEntity* p = boot->AddComponent<SoundEntity>();
        Step(1);  // its first frame schedules the clean-up
        return p;
    }
    // Counts the music source along with the effect sources, so a player with one effect gives 2.
    int SourceCount() const {
        int n = 0;
        for (const auto& c : boot->Components()) n += dynamic_cast<vx::AudioSource*>(c.get()) != nullptr;
        return n;
    }
    static int Play(const char* name) { return SoundEntity::PlayEffect(name, false, 1.f, 0.f); }
    vx::SceneObject* boot = nullptr;
};

TEST_F(SoundEntityTest, IdsStartAt1025AndAFinishedSourceIsReusedAfterTheClipsLength) {
    SoundEntity* p = MakePlayer();
    EXPECT_EQ(Play("SFX_short"), 1025);
    Step(1);
    EXPECT_GT(AudioDevice::Get().LastPeak(), 1000);
    EXPECT_TRUE(SoundEntity::IsPlaying(1025));
    // With the step before, 29 frames or 0.483 s have passed, just inside the 0.5 s clip; two more
    // make 0.517 s.
    Step(28);
    EXPECT_TRUE(SoundEntity::IsPlaying(1025));
    Step(2);  // 0.5 s of sound has been rendered
    EXPECT_FALSE(SoundEntity::IsPlaying(1025));
    // Taken before the next play, because reuse keeps the source and puts a new id on its entry.
    vx::AudioSource* first = p->m_allEffectDict.at(0).Source.Get();
    EXPECT_EQ(Play("SFX_short"), 1026);
    ASSERT_EQ(p->m_allEffectDict.size(), 1u);
    EXPECT_EQ(p->m_allEffectDict[0].Source.Get(), first);
    EXPECT_EQ(SoundEntity::FindEffect(1025), nullptr);  // the old id went with the reuse
    EXPECT_EQ(SourceCount(), 2);                        // music and one effect source
}

TEST_F(SoundEntityTest, ThreeOverlappingEffectsMakeTwoPoolSourcesAndOneTheCleanUpRemoves) {
    SoundEntity* p = MakePlayer();
    // All three start on the same frame, so none can take over another's source; the first two
    // fill the pool and the third is temporary.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Play("SFX_short"), 1025 + i);
    ASSERT_EQ(p->m_allEffectDict.size(), 3u);
    EXPECT_TRUE(p->m_allEffectDict[0].IsInPool);
    EXPECT_TRUE(p->m_allEffectDict[1].IsInPool);
    EXPECT_FALSE(p->m_allEffectDict[2].IsInPool);
    Step(40);  // all finished; the clean-up runs one game second after the first frame
    EXPECT_EQ(p->m_allEffectDict.size(), 3u);
    // The 40 steps and MakePlayer's one make 41 frames, short of the clean-up at one second; 25
    // more pass it. Only the temporary entry goes: the finished pool entries keep their ids and
    // sources, which with the music source makes 3.
    Step(25);
    ASSERT_EQ(p->m_allEffectDict.size(), 2u);
    EXPECT_EQ(p->m_allEffectDict[1].KeyEffectId, 1026);
    EXPECT_EQ(SourceCount(), 3);
}

TEST_F(SoundEntityTest, ASourceIsFreeOnlyEffectMinPlayTimeAfterItsStart) {
    SoundEntity* p = MakePlayer();
    Play("SFX_tick");
    Step(4);  // ended after 0.05 s, started 0.067 s ago
    EXPECT_FALSE(SoundEntity::IsPlaying(1025));
    // The first source is already silent, but it started only 4 frames ago, so this play adds a
    // second entry.
    Play("SFX_tick");
    EXPECT_EQ(p->m_allEffectDict.size(), 2u);
    // The two starts now lie 11 and 7 frames back, 0.183 s and 0.117 s. The third play takes over
    // an existing entry, so the size stays 2.
    Step(7);
    Play("SFX_tick");
    EXPECT_EQ(p->m_allEffectDict.size(), 2u);
    EXPECT_EQ(p->m_allEffectDict.back().KeyEffectId, 1027);
}

TEST_F(SoundEntityTest, StopPauseAndResumeByIdKeepPoolEntries) {
    SoundEntity* p = MakePlayer();
    const int a = Play("SFX_short");
    // a and b take the two pool places, which leaves c a temporary entry; the different outcomes
    // of stopping a and c rest on this order.
    const int b = Play("SFX_short");
    const int c = Play("SFX_short");
    SoundEntity::StopEffect(a);
    EXPECT_NE(SoundEntity::FindEffect(a), nullptr);  // a pool entry stays under its id
    EXPECT_FALSE(SoundEntity::IsPlaying(a));
    SoundEntity::StopEffect(c);
    EXPECT_EQ(SoundEntity::FindEffect(c), nullptr);  // a temporary one goes
    SoundEntity::PauseEffect(b);
    EXPECT_FALSE(SoundEntity::IsPlaying(b));
    Step(120);  // long past the end and two clean-ups: the paused one is neither reused nor removed
    // Of the two entries left, only the stopped one is free, so d takes it and the list does not
    // grow.
    const int d = Play("SFX_short");
    EXPECT_EQ(p->m_allEffectDict.size(), 2u);
    EXPECT_EQ(SoundEntity::FindEffect(a), nullptr);  // its source now plays d
    ASSERT_NE(SoundEntity::FindEffect(b), nullptr);
    EXPECT_TRUE(SoundEntity::FindEffect(b)->IsPause);
    SoundEntity::ResumeEffect(b);
    EXPECT_TRUE(SoundEntity::IsPlaying(b));
    SoundEntity::StopAllEffectExcept(d);
    EXPECT_FALSE(SoundEntity::IsPlaying(b));
    EXPECT_TRUE(SoundEntity::IsPlaying(d));
    // A play that starts nothing returns -1, so a caller may pass that value on and it must be
    // accepted.
    SoundEntity::StopEffect(-1);
    SoundEntity::StopAllEffect();
    EXPECT_FALSE(SoundEntity::IsPlaying(d));
    EXPECT_EQ(p->m_allEffectDict.size(), 2u);
}

TEST_F(SoundEntityTest, MutedSwitchesStartNothingAudible) {
    // One row for each switch, with what may still start and what may still be heard while it is
    // on.
    struct Case {
        const char* key;
        bool effectStarts;  // PlayEffect returns an id
        bool musicHeard;
        bool shotHeard;
    };
    // The effect switch refuses the effect outright. The other two let it start with an id: the
    // background switch silences the music source and the one-shots on it, and the overall one
    // silences everything. The last key is a control that mutes nothing.
    const Case cases[] = {{"isSound2DMuteSoundEffect", false, true, false},
                          {"isSound2DMuteBackground", true, false, false},
                          {"isSound2DMute", true, false, false},
                          {"none", true, true, true}};
    for (const Case& c : cases) {
        // Written before the player is made, so the player starts under the switch.
        vx::KeyValueStore::Main().SetInt(c.key, 1);
        MakePlayer();
        SoundEntity::PlayBackgroundMusic("BGM_a", 1.f);
        Step(2);
        // Muted music still runs; only the peak tells whether it is heard.
        EXPECT_TRUE(SoundEntity::BgAudioSource()->IsPlaying()) << c.key;
        EXPECT_EQ(AudioDevice::Get().LastPeak() > 1000, c.musicHeard) << c.key;
        // With the music stopped, the next peak can come only from the one-shot.
        SoundEntity::StopBackgroundMusic();
        SoundEntity::PlayEffectOneShot("SFX_short", 1.f);  // one-shots ride on the music source
        Step(2);
        EXPECT_EQ(AudioDevice::Get().LastPeak() > 1000, c.shotHeard) << c.key;
        const int id = Play("SFX_short");
        EXPECT_EQ(id >= 1025, c.effectStarts) << c.key;
        vx::KeyValueStore::Main().Delete(c.key);
        vx::Engine::Get().Reset();
        // The listener volume is static and the overall switch sets it to 0, which would silence
        // the cases that follow.
        vx::AudioListener::SetVolume(1.f);
    }
}

TEST_F(SoundEntityTest, MuteSwitchesSurviveARestart) {
    MakePlayer();
    int raised = 0;
    // Adds 1 for a mute and 100 for an unmute, so a total of 1 proves a single call with true
    // across all three setters.
    const int handler = SoundEntity::OnMuteCallback.Add([&](bool m) { raised += m ? 1 : 100; });
    SoundEntity::SetMuteSoundEffect(true);
    SoundEntity::SetMuteBackground(true);
    EXPECT_TRUE(SoundEntity::BgAudioSource()->mute);
    SoundEntity::SetMute(true);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(vx::AudioListener::Volume(), 0.f);
    // The handler refers to a local variable, and the callback list outlives this test.
    SoundEntity::OnMuteCallback.Remove(handler);
    // A new run: the store file is read again and the player made afresh.
    vx::Engine::Get().Reset();
    vx::KeyValueStore::CloseMain();
    // Put back to 1 so that the 0 expected below must come from the saved switch, not from the run
    // before.
    vx::AudioListener::SetVolume(1.f);
    vx::KeyValueStore::OpenMain(dir / "data");
    MakePlayer();
    EXPECT_TRUE(SoundEntity::Mute());
    EXPECT_TRUE(SoundEntity::MuteSoundEffect());
    EXPECT_TRUE(SoundEntity::MuteBackground());
    EXPECT_TRUE(SoundEntity::BgAudioSource()->mute);
    EXPECT_EQ(vx::AudioListener::Volume(), 0.f);
    EXPECT_EQ(Play("SFX_short"), -1);
    SoundEntity::SetMute(false);
    EXPECT_EQ(vx::AudioListener::Volume(), 1.f);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(vx::KeyValueStore::Main().GetInt("isSound2DMute", -1), 0);
}

TEST_F(SoundEntityTest, MusicSwitchesByNameAndTheLastNameIsIgnored) {
    MakePlayer();
    SoundEntity::PlayBackgroundMusic("BGM_a", 0.8f);
    vx::AudioSource* bg = SoundEntity::BgAudioSource().Get();
    EXPECT_EQ(bg->Clip()->Name(), "Audio/BGM_a");
    EXPECT_FLOAT_EQ(bg->volume, 0.8f);
    Step(30);
    // 30 frames have played 0.5 s, so a restart would show as a time near 0 instead of above 0.4.
    SoundEntity::PlayBackgroundMusic("BGM_a", 1.f);  // the same name: keeps playing where it is
    EXPECT_GT(bg->Time(), 0.4f);
    SoundEntity::PlayBackgroundMusic("BGM_b", 1.f);
    EXPECT_EQ(bg->Clip()->Name(), "Audio/BGM_b");
    // 90 frames are 1.5 s, past the end of the 1 s tone, so only looping keeps it playing.
    Step(90);
    EXPECT_TRUE(bg->IsPlaying());  // music loops
    SoundEntity::PauseBackgroundMusic();
    const float at = bg->Time();
    Step(10);
    SoundEntity::ResumeBackgroundMusic();  // after a pause: continues
    EXPECT_FLOAT_EQ(bg->Time(), at);
    SoundEntity::StopBackgroundMusic();
    SoundEntity::PlayBackgroundMusic("BGM_b", 1.f);  // still the last name: stays silent
    Step(2);
    EXPECT_FALSE(bg->IsPlaying());
    SoundEntity::ResumeBackgroundMusic();  // after a stop: from the beginning
    EXPECT_TRUE(bg->IsPlaying());
    EXPECT_LT(bg->Time(), 0.05f);
}

TEST_F(SoundEntityTest, MissingClipsAreLoggedAndTheGameGoesOn) {
    MakePlayer();
    SoundEntity::PlayBackgroundMusic("BGM_a", 1.f);
    vx::LogCapture log;
    EXPECT_EQ(Play("SFX_none"), -1);
    SoundEntity::PlayEffectOneShot("SFX_none", 1.f);
    // One warning from the effect and one from the one-shot.
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "SoundEntity: not found audio clip SFX_none"), 2);
    SoundEntity::PlayBackgroundMusic("BGM_none", 1.f);
    EXPECT_EQ(log.Count(vx::LogLevel::Info, "PlayBackgroundMusic Audio/BGM_none"), 1);
    EXPECT_EQ(log.Count(vx::LogLevel::Warn, "SoundEntity: not found audio clip BGM_none"), 1);
    // A failed request leaves both the remembered name and the clip of the music as they were.
    EXPECT_EQ(SoundEntity::s_lastPlayingBgMusicName, "BGM_a");
    EXPECT_EQ(SoundEntity::BgAudioSource()->Clip()->Name(), "Audio/BGM_a");
    Step(1);
    // The refused play used up no id, so the first one that starts still gets 1025.
    EXPECT_EQ(Play("SFX_short"), 1025);  // ids go on from where they were
}

TEST_F(SoundEntityTest, EveryCallToleratesAMissingPlayerAndASecondOneChangesNothing) {
    // No player exists yet, so each call up to MakePlayer must return without one.
    EXPECT_EQ(Play("SFX_short"), -1);
    EXPECT_FALSE(SoundEntity::IsPlaying(1025));
    SoundEntity::PlayBackgroundMusic("BGM_a", 1.f);
    SoundEntity::StopEffect(1025);
    SoundEntity::PauseEffect(1025);
    SoundEntity::ResumeEffect(1025);
    SoundEntity::StopAllEffect();
    SoundEntity::PauseBackgroundMusic();
    SoundEntity::ResumeBackgroundMusic();
    SoundEntity::CreateAudioListener();
    SoundEntity::RemoveAudioListener();
    EXPECT_EQ(SoundEntity::BgAudioSource(), nullptr);
    SoundEntity* p = MakePlayer();
    // The first player stays the instance; the second gets no music source of its own.
    SoundEntity* second = Make("Other")->AddComponent<SoundEntity>();
    EXPECT_EQ(SoundEntity::s_instance.Get(), p);
    EXPECT_EQ(second->m_bgAudioSource, nullptr);
    EXPECT_NE(p->m_audioListener, nullptr);
    SoundEntity::RemoveAudioListener();
    // The removal is checked after a frame, the re-creation below at once.
    Step(1);
    EXPECT_EQ(boot->GetComponent<vx::AudioListener>(), nullptr);
    SoundEntity::CreateAudioListener();
    EXPECT_NE(boot->GetComponent<vx::AudioListener>(), nullptr);
}

}  // namespace
