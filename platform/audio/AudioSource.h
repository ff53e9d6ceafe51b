#pragma once
#include <memory>
#include <span>
#include <string>

#include "platform/core/ListedComponent.h"

namespace vx {

class AudioClip;
class AudioVoice;

/// A sound emitter on a scene object. The fields below may be changed at any time; the audio phase of each
/// frame hands them to the device. A 3D source (spatialBlend 1, mono clip) is heard from its object's world
/// position relative to the listener; a 2D one (spatialBlend 0) is heard as is. Sources play on real time:
/// the game time scale does not pause them. Disabling or destroying the source stops it.
class AudioSource : public ListedComponent<AudioSource, ListRemoval::SwapLast> {
public:
    /// Gain, 0 to 1.
    float volume = 1.f;
    /// Playback rate factor (1 normal; > 0).
    float pitch = 1.f;
    /// Starts over at the end of the clip.
    bool loop = false;
    /// Silences the source (and its one-shots) without stopping it.
    bool mute = false;
    /// Starts playing by itself when it becomes active (editor-placed sources).
    bool playOnAwake = true;
    /// 0: 2D, 1: 3D at the object's position.
    float spatialBlend = 0.f;
    /// 3D: distance in world units within which the source is heard at full volume.
    float minDistance = 1.f;
    /// 3D: distance beyond which the volume no longer falls.
    float maxDistance = 500.f;
    /// Editor field: asset path of the clip loaded at creation ("Audio/SFX_jump"); empty for none.
    std::string clipPath;

    AudioSource();
    ~AudioSource() override;

    /// The clip that Play starts (none at first).
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    /// Sets the clip; stops the source when it changes while playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    /// Starts the clip from its beginning (stopping what played); nothing without a clip.
    void Play();
    /// Like Play, after `delay` seconds of real time (<= 0: at once).
    void PlayDelayed(float delay);
    /// Stops the clip and every one-shot; the next Play or UnPause starts from the beginning.
    void Stop();
    /// Holds the clip and the one-shots where they are.
    void Pause();
    /// Continues after Pause; after Stop (or never played) it starts the clip from the beginning.
    void UnPause();
    /// Plays `clip` once on top of whatever this source plays, at volume x `volumeScale`, sharing the
    /// source's volume and mute; it cannot be stopped alone. Nothing for a null clip.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f);
    /// True from Play (or a delayed start being due) until the clip ends (never, looping) or Stop; true while
    /// paused is false. A delayed start that is not due yet reads true, as it will play.
    bool IsPlaying() const;
    /// True while paused by Pause.
    bool IsPaused() const { return _paused; }
    /// Playback position in seconds within the clip.
    float Time() const;

    /// Audio phase: follows fields and the object's position, starts due delayed plays, refills streams.
    void AudioUpdate(double realTime);
    /// Stops and frees this source's device voices (device closing).
    void ReleaseVoices();
    /// True while one of its voices plays or holds a sound on the device.
    bool OnDevice() const;
    /// Every active and enabled source (audio phase).
    static std::span<AudioSource* const> All() { return Listed(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const AudioClip> _clip;
    std::unique_ptr<AudioVoice> _voice;     // main voice, made on first play
    std::unique_ptr<AudioVoice> _shots[4];  // one-shot voices, made on demand, reused
    float _shotScale[4] = {1.f, 1.f, 1.f, 1.f};
    double _startAt = -1;  // real time of a pending delayed start, < 0 for none
    bool _paused = false;
};

}  // namespace vx
