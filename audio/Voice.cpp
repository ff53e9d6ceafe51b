#include "audio/Voice.h"

#include "platform/app/Trace.h"

void Voice::PlaySoundEffect(const std::string& key) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("sound", {{"key", key}});
}

void Voice::PlayVibration(int strength) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("vibrate", {{"args", vx::TraceValue::Array({strength})}});
}

void Voice::PlayBgMusic(const std::string& key) {
    if (vx::Trace::Enabled()) vx::Trace::Emit("music", {{"key", key.empty() ? BgMusicName : key}});
}

void Voice::StopBgMusic() {
    // Nothing plays until the sound player lands; the trace reports only cues that start.
}
