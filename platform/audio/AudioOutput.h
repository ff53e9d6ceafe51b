#pragma once
#include <memory>

namespace vx {

/// One open output device of the audio library with its mixing context: what differs between platforms
/// under the audio device. Sources, clips and the listener speak the library's own calls into the current
/// context on every platform; opening, closing, pausing and the loopback render are the backend's, one
/// implementation per build in platform/audio/backends/<backend>/.
class AudioOutput {
public:
    /// Called on the game thread before a loopback device is opened (on any thread).
    static void BeforeLoopback();
    /// Called on the game thread before the speakers are opened (on any thread): the libraries below keep
    /// their own error lines to themselves, so a machine without a sound card gets the game's one line.
    static void BeforeSpeakers();
    /// The system's default output, mixed in real time by the library; null when there is none. May run
    /// on a worker thread.
    static std::unique_ptr<AudioOutput> OpenSpeakers();
    /// A device with no sound card that mixes plain stereo floats at `rate` samples per second only when
    /// Render asks; null when the library cannot. May run on a worker thread.
    static std::unique_ptr<AudioOutput> OpenLoopback(int rate);
    /// Makes no context current (game thread), as before the current device is closed.
    static void ClearCurrent();

    /// Closes the device and its context, which must not be current; may run on a worker thread.
    virtual ~AudioOutput() = default;
    /// Makes this device's context the one the library's calls go to (game thread).
    virtual void MakeCurrent() = 0;
    /// Loopback: mixes the next `frames` stereo frames into `stereo` (2 x frames floats).
    virtual void Render(float* stereo, int frames) = 0;
    /// Speakers: holds (true) or resumes (false) the output, where the library can.
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace vx
