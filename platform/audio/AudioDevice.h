#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

namespace vx {

/// How the game's sound reaches the world.
enum class AudioDeviceMode {
    Speakers,  ///< the system's default output device, mixed in real time by the audio library
    Loopback   ///< no sound card: each audio phase renders exactly the samples of that frame's real time
};

/// Owner of the output device and its mixing context. Windowed runs open the speakers; headless runs,
/// tests and tools render in step with the virtual clock on a loopback device, so what plays, when a sound
/// ends and which source is free follow the clock exactly and the same seed replays the same sound. When
/// no device can be opened the game runs silent (one warning). The loopback mix passes a limiter so that no
/// sample goes above -0.3 dBFS (a lone sound passes unchanged); the speakers ask the library for its output
/// limiter where it has one, and go without where it has not. Main thread only (the device itself may
/// open and close on a worker of its own).
class AudioDevice {
public:
    /// Render rate of the loopback device, samples per second.
    static constexpr int LoopbackRate = 44100;

    /// The one device owner; made (closed) on first use, with its audio-phase frame hook.
    static AudioDevice& Get();
    /// Opens `mode`, closing an open device first (sources playing are stopped, clips reloaded lazily).
    /// False, with one warning per run, when no device can be opened: everything then runs silent.
    bool Open(AudioDeviceMode mode);
    /// Like Open, but the opening runs on a worker thread while the caller goes on; the first call that
    /// needs the device (any call below, a source or a clip) waits for it and reports a failure as Open
    /// would.
    void OpenSoon(AudioDeviceMode mode);
    /// Opens the loopback device unless a device is open or an open failed already; true when one is open.
    /// Sources and clips call it on first use, so tests and tools need no set-up.
    bool EnsureOpen();
    /// Closes the device; clips keep their data and are given device buffers again on the next open.
    void Close();
    /// True while a device is open.
    bool IsOpen() const;
    /// The mode of the open device (Loopback when closed).
    AudioDeviceMode Mode() const;
    /// Counts each Open/Close, so clips and voices notice a device change.
    uint32_t Generation() const;

    /// Loopback: sample frames rendered since the device opened.
    int64_t RenderedFrames() const;
    /// Loopback: from now on appends every rendered sample to a 16-bit stereo WAV at `file` (empty path:
    /// stops and finishes the file). The env var VX_AUDIO_WAV names such a file when the device opens.
    /// False when the file cannot be written (logged).
    bool SetCaptureFile(const std::filesystem::path& file);
    /// Loopback: peak absolute sample (0..32767) of the last audio phase's render, for tests.
    int LastPeak() const;
    /// Loopback: whether the mix passes its limiter (on by default); tests turn it off to compare.
    void SetLimiter(bool on);

    /// Loopback: true when nobody hears the mix (a headless run). Unless a capture file is open, the mix is
    /// then made at zero gain without following the listener, not made at all while no sound is on the
    /// device, and a looping long clip plays without a device source; every sound still starts, plays and
    /// ends on the frames it would when heard. Tests and tools that read the mix leave it false (the
    /// default).
    void SetUnheard(bool unheard);
    /// True when the mix is made unheard now: SetUnheard(true), the loopback device, no capture file.
    bool Unheard() const;

    /// Holds (true) or resumes (false) all output, as when the app goes to the background.
    void SetPaused(bool paused);

    /// The audio phase of a frame: the listener and every source follow their objects and fields, delayed
    /// starts that are due begin, streams refill, then the loopback device renders `realDelta` seconds.
    void Tick(double realDelta);

    ~AudioDevice();

private:
    AudioDevice();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace vx
