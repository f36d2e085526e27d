#pragma once
// What a mixer backend does. The audio front end (Audio.h) picks voices and keeps the books;
// a backend only plays clips on numbered voices.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class Mixer {
public:
    virtual ~Mixer() = default;
    virtual int VoiceCount() const = 0;
    /// Starts `clip` from its beginning on `voice`, replacing whatever played there.
    /// `volume` is linear 0..1.
    virtual void Start(int voice, const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    /// Moves the mix on by `seconds` of real time (a backend with its own clock ignores it).
    virtual void Advance(double seconds) = 0;
    virtual void SetPaused(bool paused) = 0;
    /// Low memory: drops the backend's own copies of sounds not playing. Returns how many went.
    virtual int TrimCaches() { return 0; }
    /// True while the backend may read `clip`'s data (playing, fading out, or held in a copy
    /// that points into it).
    virtual bool Uses(const AudioClip& clip) const = 0;
};

/// Mixes in software at 44.1 kHz stereo, exactly as much audio per Advance as the time given.
/// Without an output it only moves voices on (the null mixer of headless runs); with one it
/// renders and hands the 16-bit frames over. The sound device's mixer renders with it too, at
/// the device's pace (Mix), so what is heard is what a recording holds.
class SoftwareMixer : public Mixer {
public:
    /// `rendered`: something reads the voices' sounds even without an output (the device).
    explicit SoftwareMixer(int voices, bool rendered = false);
    /// The limiter keeps the sum's peaks at or under this (about -1 dBFS).
    static constexpr float kLimiterCeiling = 0.89f;

    /// Receives every rendered block: interleaved left/right, `frames` long.
    using Output = std::function<void(const int16_t* samples, int frames)>;
    void SetOutput(Output output) { _output = std::move(output); }
    bool HasOutput() const { return static_cast<bool>(_output); }

    int VoiceCount() const override { return static_cast<int>(_voices.size()); }
    void Start(int voice, const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void Advance(double seconds) override;
    void SetPaused(bool paused) override { _paused = paused; }
    bool Uses(const AudioClip& clip) const override;

    /// Renders `frames` frames into `out` (float stereo) and moves voices on.
    void Render(float* out, int frames);
    /// Renders `frames` frames as 16-bit stereo, limited and clipped as the output gets them.
    /// Allocates nothing once `frames` has been seen.
    void Mix(int16_t* out, int frames);
    /// Frames rendered or skipped so far.
    int64_t FramePosition() const { return _position; }

private:
    struct Voice {
        AudioClipPtr clip;
        int64_t cursor = 0;     // next frame of the clip
        float volume = 0;       // target
        float current = 0;      // ramps towards target, so volume steps never click
        bool loop = false;
        bool playing = false;
        int fadeOut = 0;        // frames of fade left after a stop; the voice is already free
        AudioClipPtr fading;    // the clip fading out
        int64_t fadingCursor = 0;
        bool fadingLoop = false;
        float fadingVolume = 0;
    };
    void Skip(Voice& v, int frames);
    void Limit(float* mix, int frames);

    std::vector<Voice> _voices;
    Output _output;
    std::vector<float> _mix;
    std::vector<float> _read;  // one voice's run of frames, as the clip gives them
    std::vector<int16_t> _pcm;
    double _carry = 0.0;  // fraction of a frame owed from earlier Advance calls
    int64_t _position = 0;
    float _gain = 1.0f;   // the limiter's
    bool _paused = false;
    bool _rendered = false;
};

/// Plays on the sound device through SDL's audio callback, which runs a SoftwareMixer: the
/// voices read the clips' own samples, mono or stereo, with no copy. The game's calls and the
/// callback take turns on the device's lock.
class DeviceMixer : public Mixer {
public:
    /// Opens the device; returns null when there is none, and logs why, or with `error` set
    /// leaves the message there for the caller to log (a worker thread must not log).
    static std::unique_ptr<DeviceMixer> Open(int voices, std::string* error = nullptr);
    ~DeviceMixer() override;

    int VoiceCount() const override { return _mix.VoiceCount(); }
    void Start(int voice, const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void Advance(double) override {}
    void SetPaused(bool paused) override;
    bool Uses(const AudioClip& clip) const override;

private:
    explicit DeviceMixer(int voices);
    static void Fill(void* self, uint8_t* stream, int bytes);
    /// Holds the device's lock for one call of the game's.
    struct Lock;

    SoftwareMixer _mix;
    uint32_t _device = 0;  // SDL_AudioDeviceID, 0 while none is open
    bool _sdlAudioStarted = false;
};

/// Streams 16-bit stereo PCM to a WAV file; the header is completed on Close.
class WavWriter {
public:
    ~WavWriter() { Close(); }
    /// Returns false (and logs) when the file cannot be written.
    bool Open(const std::string& path, int sampleRate = AudioClip::kSampleRate);
    void Write(const int16_t* samples, int frames);
    void Close();
    bool IsOpen() const { return _file != nullptr; }
    const std::string& path() const { return _path; }

private:
    std::FILE* _file = nullptr;
    std::string _path;
    int64_t _frames = 0;
    int _rate = AudioClip::kSampleRate;
};

/// Reads a 16-bit PCM WAV (mono or stereo) into a clip; null (and a log line) on failure.
AudioClipPtr ReadWav(const std::string& path);

}  // namespace engine
