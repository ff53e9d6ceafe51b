/*
 * Plays generated tones through audio sources on the loopback device, where time moves only when a
 * test steps, so lengths can be checked in exact frames. A test writes its clips first, gets a
 * source from MakeSource, starts it, steps, and then reads the source's state along with the
 * device's rendered frame count and last peak. At 44100 Hz a step of 1/60 s renders 735 frames,
 * the number most expectations are built from. The device is one object shared by all tests, so
 * the unheard switch, the capture file and the time scale are put back by the test that changed
 * them.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/ContentError.h"
#include "platform/core/Time.h"
#include "tests/platform/audio/AudioFixture.h"

namespace {

using vx::AudioClip;
using vx::AudioDevice;
using vx::AudioSource;

class AudioSourceTest : public vxtest::AudioTest {
protected:
    // The clip has to be written before this call, because Load throws on a missing file. Starting
    // on awake is turned off so that a sound begins only where the test calls Play.
    AudioSource* MakeSource(const std::string& clip) {
        AudioSource* s = Make("Speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->SetClip(AudioClip::Load("Audio/" + clip));
        return s;
    }
};

// A default step is 1/60 s, so 60 of them give 60 * 735 = 44100 frames; a step of 1/30 s gives
// 1470. Counts are taken relative to `before`, since the second round continues on the same open
// device.
TEST_F(AudioSourceTest, LoopbackRendersExactlyTheRealTimeOfEachFrame) {
    for (const bool unheard : {false, true}) {  // a silent mix nobody hears is skipped, its time is not
        AudioDevice::Get().SetUnheard(unheard);
        const int64_t before = AudioDevice::Get().RenderedFrames();
        Step(60);
        EXPECT_EQ(AudioDevice::Get().RenderedFrames() - before, 44100);
        Step(3, 1.0 / 30);
        EXPECT_EQ(AudioDevice::Get().RenderedFrames() - before, 44100 + 3 * 1470);
        vx::Time::SetTimeScale(0.f);  // the game's freeze does not hold the sound
        Step(60);
        vx::Time::SetTimeScale(1.f);
        EXPECT_EQ(AudioDevice::Get().RenderedFrames() - before, 2 * 44100 + 3 * 1470);
        AudioDevice::Get().SetUnheard(false);
    }
}

TEST_F(AudioSourceTest, ADeviceOpeningInTheBackgroundServesTheFirstSoundAsAnOpenOneWould) {
    WriteTone("tone", 0.25);
    AudioSource* s = MakeSource("tone");
    for (int round = 0; round < 3; ++round) {  // a close left to the worker, then an open on it
        const uint32_t generation = AudioDevice::Get().Generation();
        AudioDevice::Get().OpenSoon(vx::AudioDeviceMode::Loopback);  // already open: kept as it is
        EXPECT_EQ(AudioDevice::Get().Generation(), generation);
        AudioDevice::Get().Close();
        AudioDevice::Get().OpenSoon(vx::AudioDeviceMode::Loopback);
        // Play comes straight after the request to open, with no wait in between: by the time it
        // returns the device is open and the source is playing.
        s->Play();
        EXPECT_TRUE(s->IsPlaying()) << round;
        EXPECT_TRUE(AudioDevice::Get().IsOpen());
        // The close and the new opening together move the generation by two, whereas asking for an
        // already open device left it alone.
        EXPECT_EQ(AudioDevice::Get().Generation(), generation + 2);
        const int64_t before = AudioDevice::Get().RenderedFrames();
        Step(1);
        EXPECT_EQ(AudioDevice::Get().RenderedFrames() - before, 735);
        EXPECT_GT(AudioDevice::Get().LastPeak(), 1000) << round;
        // The tone lasts 0.25 s, which is 15 frames; with the step above this makes 16, one past
        // its end.
        Step(15);
        EXPECT_FALSE(s->IsPlaying()) << round;
    }
}

TEST_F(AudioSourceTest, AClipPlaysForItsLengthTimesPitchAndIsHeard) {
    WriteTone("tone", 0.5);
    struct Case {
        float pitch;
        int framesPlaying;  // 1/60 s frames it is still heard in
    };
    // The 0.5 s tone is 30 frames long at pitch 1, so 30 / 2 = 15 at double pitch and 30 / 0.5 =
    // 60 at half.
    for (const Case c : {Case{1.f, 30}, Case{2.f, 15}, Case{0.5f, 60}}) {
        AudioSource* s = MakeSource("tone");
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        Step(1);
        EXPECT_GT(AudioDevice::Get().LastPeak(), 1000) << c.pitch;
        // One frame has already run, so this stops at framesPlaying - 1, the last point where the
        // sound must still be going. The two steps that follow reach framesPlaying + 1.
        Step(c.framesPlaying - 2);
        EXPECT_TRUE(s->IsPlaying()) << c.pitch;
        Step(2);
        EXPECT_FALSE(s->IsPlaying()) << c.pitch;
        // The frame in which a clip ends can still contain its tail, so silence is checked one
        // frame later.
        Step(1);
        EXPECT_EQ(AudioDevice::Get().LastPeak(), 0) << c.pitch;
        // Takes the source out of the scene so that its sound cannot add to the peaks of the next
        // pitch.
        vx::Engine::Get().Destroy(s->Object());
        Step(1);
    }
}

TEST_F(AudioSourceTest, AMixNobodyHearsIsSilentAndEverySoundEndsOnTheFrameItWouldWhenHeard) {
    WriteTone("tone", 0.5);
    // Longer than StreamAbove, so this clip is streamed while "tone" is not; both ways of playing
    // go through the same comparison.
    WriteTone("music", AudioClip::StreamAbove + 0.5, 1, 22050);
    // Frames each sound is still playing, heard: the unheard mix must end them on the same frames.
    auto framesPlaying = [&](bool unheard, float pitch, const std::string& clip) {
        AudioDevice::Get().SetUnheard(unheard);
        AudioSource* s = MakeSource(clip);
        s->pitch = pitch;
        s->spatialBlend = 1.f;  // placed, so the listener's place would shape it when heard
        s->Play();
        int frames = 0, loudest = 0;
        // The cap of 2000 frames, about 33 s, keeps a source that never stops from hanging the
        // test.
        for (; s->IsPlaying() && frames < 2000; ++frames) {
            Step(1);
            loudest = std::max(loudest, AudioDevice::Get().LastPeak());
        }
        vx::Engine::Get().Destroy(s->Object());
        Step(1);
        AudioDevice::Get().SetUnheard(false);
        return std::pair(frames, loudest);
    };
    // At 1.37 the 0.5 s tone lasts about 21.9 frames, so its end falls inside a frame and rounding
    // differences between the two mixes would show.
    for (const float pitch : {1.f, 2.f, 0.5f, 1.37f}) {
        for (const char* clip : {"tone", "music"}) {
            const auto [heardFrames, heardPeak] = framesPlaying(false, pitch, clip);
            const auto [unheardFrames, unheardPeak] = framesPlaying(true, pitch, clip);
            EXPECT_EQ(unheardFrames, heardFrames) << clip << " at " << pitch;
            EXPECT_GT(heardPeak, 1000) << clip;
            EXPECT_EQ(unheardPeak, 0) << clip;
        }
    }
    // A capture is a listener: with a capture file open the mix is heard again.
    AudioDevice::Get().SetUnheard(true);
    ASSERT_TRUE(AudioDevice::Get().SetCaptureFile(dir / "heard.wav"));
    AudioSource* s = MakeSource("tone");
    s->Play();
    Step(2);
    EXPECT_GT(AudioDevice::Get().LastPeak(), 1000);
    AudioDevice::Get().SetCaptureFile({});
    AudioDevice::Get().SetUnheard(false);
}

TEST_F(AudioSourceTest, LoopPauseResumeStopAndDelay) {
    WriteTone("tone", 0.25);
    AudioSource* s = MakeSource("tone");
    s->loop = true;
    s->Play();
    Step(60);
    EXPECT_TRUE(s->IsPlaying());  // looped four times over
    s->Pause();
    // Read after Pause, so it is the held position that must be unchanged ten frames later.
    const float at = s->Time();
    Step(10);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(AudioDevice::Get().LastPeak(), 0);
    EXPECT_FLOAT_EQ(s->Time(), at);
    s->UnPause();
    Step(1);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_GT(s->Time(), at);
    s->Stop();
    Step(1);
    EXPECT_FALSE(s->IsPlaying());
    s->loop = false;
    s->UnPause();  // after a stop: from the beginning
    EXPECT_TRUE(s->IsPlaying());
    // One frame more than the 15 the tone needs, now that it no longer loops.
    Step(16);
    EXPECT_FALSE(s->IsPlaying());

    s->PlayDelayed(0.5f);
    EXPECT_TRUE(s->IsPlaying());  // it will play
    // The delay of 0.5 s is 30 frames: after 25 the mix is still silent, and six more reach frame
    // 31, the first with sound in it.
    Step(25);
    EXPECT_EQ(AudioDevice::Get().LastPeak(), 0);
    Step(6);
    EXPECT_GT(AudioDevice::Get().LastPeak(), 1000);
    s->SetEnabled(false);  // disabling stops it
    EXPECT_FALSE(s->IsPlaying());
    Step(1);
    EXPECT_EQ(AudioDevice::Get().LastPeak(), 0);
}

TEST_F(AudioSourceTest, ThreeDSourceToTheRightIsLouderOnTheRight) {
    WriteTone("tone", 0.5);
    vx::SceneObject* ears = Make("Ears");
    ears->AddComponent<vx::AudioListener>();
    AudioSource* s = MakeSource("tone");
    s->spatialBlend = 1.f;
    s->GetTransform()->SetLocalPosition({5.f, 0.f, 0.f});  // +x is the listener's right (it looks down +z)
    const std::filesystem::path wav = dir / "out.wav";
    ASSERT_TRUE(AudioDevice::Get().SetCaptureFile(wav));
    s->Play();
    Step(10);
    // The capture is ended before the file is read back, so that the reader sees all ten frames.
    AudioDevice::Get().SetCaptureFile({});
    vx::AudioFile::Pcm pcm;
    std::string error;
    ASSERT_TRUE(vx::AudioFile::Read(wav, pcm, error)) << error;
    ASSERT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.samples.size(), 10u * 735u * 2u);
    double left = 0, right = 0;
    // Samples are interleaved, left then right, so each pass takes one stereo frame. Absolute
    // values are summed because a sine's positive and negative halves would cancel out.
    for (size_t i = 0; i + 1 < pcm.samples.size(); i += 2) {
        left += std::abs(pcm.samples[i]);
        right += std::abs(pcm.samples[i + 1]);
    }
    EXPECT_GT(right, 2 * left);
}

TEST_F(AudioSourceTest, TheSameRunRendersTheSameSamples) {
    WriteTone("tone", 0.3);
    WriteTone("wide", 0.2, 2, 22050, ".wav");
    // Mixes clips that differ in length, rate, channel count and file type. The first tone lasts
    // 18 frames, so it is still sounding when the other source adds a half-volume one-shot and its
    // own clip at frame 7; the one-shot ends at frame 25, within the 27 captured.
    auto run = [&](const std::string& file) {
        AudioSource* a = MakeSource("tone");
        AudioSource* b = MakeSource("wide");
        EXPECT_TRUE(AudioDevice::Get().SetCaptureFile(dir / file));
        a->Play();
        Step(7);
        b->PlayOneShot(AudioClip::Load("Audio/tone"), 0.5f);
        b->Play();
        Step(20);
        AudioDevice::Get().SetCaptureFile({});
        // Empties the scene so that the second run starts without sources left from the first.
        vx::Engine::Get().Reset();
        vx::AudioFile::Pcm pcm;
        std::string error;
        EXPECT_TRUE(vx::AudioFile::Read(dir / file, pcm, error)) << error;
        return pcm.samples;
    };
    const std::vector<int16_t> first = run("a.wav");
    // Two empty captures would also compare equal, so the first must be shown to hold samples.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run("b.wav"));
}

TEST_F(AudioSourceTest, MissingOrBrokenClipsAreContentErrorsOrNone) {
    WriteFile("Audio/broken.ogg", "not a sound");
    vx::LogCapture log;
    for (const char* path : {"Audio/none", "Audio/broken", "../Audio/none", "/etc/passwd"}) {
        EXPECT_THROW(AudioClip::Load(path), vx::ContentError) << path;
        EXPECT_EQ(AudioClip::TryLoad(path), nullptr) << path;
    }
    // The broken clip is asked for twice, through Load and through TryLoad, yet only one error may
    // name it.
    EXPECT_EQ(log.Count(vx::LogLevel::Error, "broken"), 1);  // a missing file is not an error of its own
}

TEST_F(AudioSourceTest, ClipsPreloadedTogetherAreTheClipsLoadedOneByOne) {
    const std::vector<std::string> paths = {"Audio/a",      "Audio/b",    "Audio/c", "Audio/long",
                                            "Audio/broken", "Audio/none", "Audio/a", "../Audio/a"};
    // Each entry is a list of alternatives for one clip; all but the last hold a single path.
    // Paths that repeat, are missing or point outside the folder are included on purpose of
    // comparison with single loads.
    std::vector<std::vector<std::string>> choices;
    for (const std::string& p : paths) choices.push_back({p});
    choices.push_back({"Audio/none", "../x", "Audio/a"});  // the first that has a file
    for (const bool wait : {true, false}) {
        // The files are written anew in each round because the previous round deleted them.
        WriteTone("a", 0.25);
        WriteTone("b", 0.5, 2, 22050);
        WriteTone("c", 0.1, 1, 44100, ".wav");
        WriteTone("long", AudioClip::StreamAbove + 0.5, 1, 8000);
        WriteFile("Audio/broken.ogg", "not a sound");
        AudioClip::ClearCache();
        std::vector<std::shared_ptr<const AudioClip>> alone;
        // The reference results, null for clips that did not load. The cache is cleared afterwards
        // so that PreloadAll has to load everything itself instead of finding these.
        for (const std::string& p : paths) alone.push_back(AudioClip::Preload(p));
        AudioClip::ClearCache();
        vx::LogCapture log;
        AudioClip::PreloadAll(choices, wait);
        // With `wait` false the decoding may still be running here. This lookup has to come before
        // the files are removed below, or the decoder could lose them halfway.
        EXPECT_EQ(AudioClip::Preload("Audio/none"), nullptr);  // any lookup waits for the decoding
        EXPECT_EQ(log.Count(vx::LogLevel::Error, ""), 0);      // as quiet as one by one
        for (const char* f : {"a.ogg", "b.ogg", "c.wav", "long.ogg"})
            std::filesystem::remove(dir / "Audio" / f);  // from here on only the cache has them
        for (size_t i = 0; i < paths.size(); ++i) {
            const std::shared_ptr<const AudioClip> together = AudioClip::Preload(paths[i]);
            ASSERT_EQ(together == nullptr, alone[i] == nullptr) << paths[i] << " wait " << wait;
            if (!together) continue;
            EXPECT_EQ(together->Frames(), alone[i]->Frames()) << paths[i];
            EXPECT_EQ(together->Channels(), alone[i]->Channels()) << paths[i];
            EXPECT_EQ(together->SampleRate(), alone[i]->SampleRate()) << paths[i];
            EXPECT_EQ(together->Streamed(), alone[i]->Streamed()) << paths[i];
        }
        EXPECT_EQ(alone[4], nullptr);  // the broken clip stays unloaded and is reported when it plays
        // Preloading logged nothing about the broken clip, so the one error counted next comes
        // from this call.
        EXPECT_EQ(AudioClip::TryLoad("Audio/broken"), nullptr);
        EXPECT_EQ(log.Count(vx::LogLevel::Error, "broken"), 1);
    }
}

TEST_F(AudioSourceTest, LongClipsStreamAndLoopWithoutEnd) {
    WriteTone("music", AudioClip::StreamAbove + 1.0, 2, 22050);
    AudioSource* s = MakeSource("music");
    ASSERT_TRUE(s->Clip()->Streamed());
    s->loop = true;
    s->Play();
    // The clip is StreamAbove + 1 s long, so one second more than its length leaves the position
    // near 1 s of the second pass.
    StepSeconds(AudioClip::StreamAbove + 2.0);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_GT(AudioDevice::Get().LastPeak(), 1000);
    EXPECT_LT(s->Time(), 1.5f);  // wrapped around once
    // Clearing the flag during playback lets the current pass be the last: about StreamAbove
    // seconds remain, and the steps below go a second beyond that.
    s->loop = false;
    StepSeconds(AudioClip::StreamAbove + 1.0);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(AudioDevice::Get().LastPeak(), 0);
    s->Play();  // the same stream starts over
    Step(2);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->Time(), 0.1f);
}

TEST_F(AudioSourceTest, ALoopingStreamNobodyHearsReadsAsAHeardOneWould) {
    WriteTone("music", AudioClip::StreamAbove + 1.0, 1, 22050);
    // The same steps heard and unheard: what the game can read of the source matches at every step.
    auto run = [&](bool unheard) {
        AudioDevice::Get().SetUnheard(unheard);
        AudioSource* s = MakeSource("music");
        s->loop = true;
        std::vector<std::pair<bool, bool>> seen;  // playing, paused
        // Only the two flags are recorded for exact comparison between the runs; the position is
        // checked against ranges inside the run.
        auto look = [&] { seen.emplace_back(s->IsPlaying(), s->IsPaused()); };
        s->Play();
        look();
        StepSeconds(AudioClip::StreamAbove + 2.0);  // past its end: it wraps around
        look();
        const float at = s->Time();
        EXPECT_GT(at, 0.5f);
        EXPECT_LT(at, 1.5f);
        s->Pause();
        // Time passes for the device during the pause, so an unheard source that derived its
        // position from elapsed time alone would be a second off here.
        StepSeconds(1.0);
        look();
        EXPECT_NEAR(s->Time(), at, 1e-3f) << "held where it was";
        s->UnPause();
        Step(3);
        look();
        s->Stop();
        look();
        s->Play();
        look();
        vx::Engine::Get().Destroy(s->Object());
        Step(1);
        AudioDevice::Get().SetUnheard(false);
        return seen;
    };
    EXPECT_EQ(run(true), run(false));
}

TEST_F(AudioSourceTest, FramesNobodyHearsGoOnWhileTheDeviceOpensAndItsSoundsKeepTheirFrames) {
    WriteTone("tone", 0.3);
    WriteTone("music", AudioClip::StreamAbove + 0.5, 1, 22050);
    // From a device asked for in the background: frames of clock, then a sound on the device.
    auto run = [&](bool unheard) {
        AudioDevice::Get().Close();
        AudioDevice::Get().SetUnheard(unheard);
        AudioDevice::Get().OpenSoon(vx::AudioDeviceMode::Loopback);
        AudioSource* music = MakeSource("music");
        music->loop = true;
        music->Play();  // nobody hears it: it needs no device
        EXPECT_TRUE(music->IsPlaying());
        Step(3);
        // The count is compared as a total and not as a difference, so it must start from zero for
        // this opening and include the frames stepped while the device may still be opening.
        EXPECT_EQ(AudioDevice::Get().RenderedFrames(), 3 * 735);
        AudioSource* s = MakeSource("tone");
        s->Play();  // on the device: this waits for it
        int frames = 0;
        for (; s->IsPlaying() && frames < 200; ++frames) Step(1);
        // Waiting for the device inside Play must neither add nor lose frames: the total is the
        // three earlier steps plus those the tone was stepped for.
        EXPECT_EQ(AudioDevice::Get().RenderedFrames(), (3 + frames) * 735);
        EXPECT_TRUE(music->IsPlaying());
        vx::Engine::Get().Destroy(s->Object());
        vx::Engine::Get().Destroy(music->Object());
        Step(1);
        AudioDevice::Get().SetUnheard(false);
        return frames;
    };
    // The 0.3 s tone is about 18 frames, so more than 10 shows that it really played before the
    // unheard run is held to the same number.
    const int heard = run(false);
    EXPECT_GT(heard, 10);
    EXPECT_EQ(run(true), heard);
}

}  // namespace
