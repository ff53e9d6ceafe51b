#include "platform/audio/AudioSource.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace vx {

VX_REGISTER_COMPONENT(AudioSource, "AudioSource", [](FieldList<AudioSource>& f) {
    f.Field("clip", &AudioSource::clipPath)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance);
});

namespace {
VoiceParams ParamsOf(const AudioSource& s, float scale) {
    VoiceParams p;
    p.gain = s.mute ? 0.f : s.volume * scale;
    p.pitch = s.pitch;
    p.loop = s.loop;
    p.spatial = s.spatialBlend >= 0.5f;
    if (p.spatial) p.position = s.GetTransform()->Position();
    p.minDistance = s.minDistance;
    p.maxDistance = s.maxDistance;
    return p;
}
}  // namespace

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::OnCreate() {
    // A missing clip named in a template is a content error of that template.
    if (!clipPath.empty()) _clip = AudioClip::Load(clipPath);
}

void AudioSource::OnEnable() {
    ListedComponent::OnEnable();
    if (playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    ReleaseVoices();
    _startAt = -1;
    _paused = false;
    ListedComponent::OnDisable();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == _clip) return;
    if (_voice) _voice->Stop();
    _startAt = -1;
    _paused = false;
    _clip = std::move(clip);
}

void AudioSource::Play() {
    PlayDelayed(0.f);
}

void AudioSource::PlayDelayed(float delay) {
    if (!IsActiveAndEnabled() || !_clip) return;
    if (_voice) _voice->Stop();
    _paused = false;
    if (delay > 0.f) {
        _startAt = vx::Time::RealTime() + delay;
        return;
    }
    _startAt = -1;
    if (!_voice) _voice = std::make_unique<AudioVoice>();
    _voice->Start(_clip, ParamsOf(*this, 1.f));
}

void AudioSource::Stop() {
    _startAt = -1;
    _paused = false;
    if (_voice) _voice->Stop();
    for (auto& shot : _shots)
        if (shot) shot->Stop();
}

void AudioSource::Pause() {
    _paused = true;
    if (_startAt >= 0) _startAt -= vx::Time::RealTime();  // held as the delay still to wait
    if (_voice) _voice->Pause();
    for (auto& shot : _shots)
        if (shot) shot->Pause();
}

void AudioSource::UnPause() {
    if (!_paused) {
        if (!IsPlaying()) Play();
        return;
    }
    _paused = false;
    for (auto& shot : _shots)
        if (shot) shot->Resume();
    if (_startAt >= 0) {
        _startAt += vx::Time::RealTime();
        return;
    }
    if (_voice && _voice->Paused())
        _voice->Resume();
    else
        Play();  // paused after it had ended or been stopped: start over
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!IsActiveAndEnabled() || !clip) return;
    // A free voice, else the first one: a burst of shots cuts the oldest of the four.
    size_t pick = 0;
    for (size_t i = 0; i < std::size(_shots); ++i) {
        if (!_shots[i] || !_shots[i]->Playing()) {
            pick = i;
            break;
        }
    }
    auto& shot = _shots[pick];
    if (!shot) shot = std::make_unique<AudioVoice>();
    VoiceParams p = ParamsOf(*this, volumeScale);
    p.loop = false;
    shot->Start(clip, p);
    _shotScale[pick] = volumeScale;
}

bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    if (_startAt >= 0) return true;
    return _voice && _voice->Playing();
}

float AudioSource::Time() const {
    return _voice ? _voice->Offset() : 0.f;
}

void AudioSource::AudioUpdate(double realTime) {
    if (_startAt >= 0 && !_paused && realTime + 1e-9 >= _startAt) {
        _startAt = -1;
        if (!_voice) _voice = std::make_unique<AudioVoice>();
        _voice->Start(_clip, ParamsOf(*this, 1.f));
    }
    if (_voice) _voice->Update(ParamsOf(*this, 1.f));
    for (size_t i = 0; i < std::size(_shots); ++i) {
        if (!_shots[i]) continue;
        VoiceParams p = ParamsOf(*this, _shotScale[i]);
        p.loop = false;
        _shots[i]->Update(p);
    }
}

bool AudioSource::OnDevice() const {
    if (_voice && _voice->OnDevice()) return true;
    for (const auto& shot : _shots)
        if (shot && shot->OnDevice()) return true;
    return false;
}

void AudioSource::ReleaseVoices() {
    if (_voice) _voice->Release();
    for (auto& shot : _shots)
        if (shot) shot->Release();
}

}  // namespace vx
