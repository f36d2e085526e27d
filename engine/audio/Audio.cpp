#include "engine/audio/Audio.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr int kMusicVoice = 0;
constexpr size_t kPlayedKeep = 4096;

// Once per frame, after everything that may start or change a sound.
bool StillOpening();
void StartWhatIsReady();
void ForgetWhatWasMadeForItsLength();

class AudioSubsystem : public Subsystem {
public:
    void OnEndOfFrame() override {
        // A scene switch leaves sounds nobody plays or asked for: they go (made again if heard).
        if (const uint64_t switches = SceneManager::SwitchCount(); switches != _switches) {
            _switches = switches;
            AudioLibrary::ForgetUnwanted();
        }
        ForgetWhatWasMadeForItsLength();
        if (StillOpening()) return;  // nothing can play before the device is there
        StartWhatIsReady();
        AudioSource::SyncAll();
        Audio::Advance(Time::unscaledDeltaTime);
    }
    void OnReset() override {
        Audio::StopAll();
        Audio::ClearPlayed();
    }

private:
    uint64_t _switches = 0;
};

struct State {
    bool running = false;
    AudioMode mode = AudioMode::Null;
    std::unique_ptr<Mixer> primary;
    // The mixer that renders a recording: the primary itself in Null mode, a software twin of
    // the device otherwise.
    SoftwareMixer* soft = nullptr;
    std::unique_ptr<SoftwareMixer> twin;
    WavWriter wav;
    uint32_t generation[Audio::kVoices] = {};
    uint64_t startedAt[Audio::kVoices] = {};  // start order, for taking over the oldest voice
    bool looping[Audio::kVoices] = {};
    // On the device a sound that is not made yet does not hold the frame up: the library's worker
    // makes it and the voice starts at the end of the frame it is ready (a frame or a few late).
    struct Pending {
        AudioClipPtr clip;
        float volume = 0;
        bool loop = false;
    } pending[Audio::kVoices];
    // Long sounds (the music) made that way are let go again once they stop.
    std::vector<AudioClipPtr> madeOnDemand;
    // With nothing heard or recorded, sounds a play made only to learn their length.
    std::vector<AudioClipPtr> madeForLength;
    uint64_t starts = 0;
    AudioClipPtr music;
    float musicVolume = 1.0f;
    double clock = 0.0;  // real seconds mixed (device mode without a recording)
    bool paused = false;
    std::vector<PlayedSound> played;
    AudioSubsystem subsystem;
    // The sound device being opened on a worker thread: opening it can take a tenth of a second
    // (longer where there is none to find), which the first frames need not wait for.
    std::future<std::unique_ptr<DeviceMixer>> opening;
    std::string openingError;
    // A device was asked for and none opened: the game runs in real time, silently. Nothing
    // needs a sound's samples then, so one not made yet waits for the worker as on a device
    // instead of being made in the frame that plays it (a run without a window stays exact).
    bool deviceMissing = false;
};

// Never destroyed: objects torn down at exit (scenes, sources) may still stop their voices.
State& S() {
    static State& s = *new State;
    return s;
}

// Takes over the device once it is open (or the software mixer when there is none). With
// `wait`, blocks until the worker is done: the first sound waits for its device.
void AdoptDevice(State& s, bool wait) {
    if (!s.opening.valid()) return;
    if (!wait && s.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    std::unique_ptr<DeviceMixer> device = s.opening.get();
    if (!s.openingError.empty()) Log::Error(s.openingError);
    s.openingError.clear();
    if (device) {
        s.primary = std::move(device);
        s.mode = AudioMode::Device;
    } else {
        auto soft = std::make_unique<SoftwareMixer>(Audio::kVoices);
        s.soft = soft.get();
        s.primary = std::move(soft);
        s.deviceMissing = true;
    }
    if (s.paused) s.primary->SetPaused(true);
}

State& Running() {
    State& s = S();
    if (!s.running) Audio::Init(AudioMode::Null);
    AdoptDevice(s, true);
    return s;
}

bool StillOpening() {
    State& s = S();
    AdoptDevice(s, false);
    return s.opening.valid();
}

// Every mixer that must hear a command.
template <class Fn>
void Each(State& s, Fn&& fn) {
    fn(*s.primary);
    if (s.twin) fn(*s.twin);
}

int64_t Position(const State& s) {
    if (s.soft) return s.soft->FramePosition();
    return static_cast<int64_t>(s.clock * AudioClip::kSampleRate + 1e-6);
}

void Remember(State& s, const AudioClipPtr& clip, float volume, int voice, bool loop) {
    if (s.played.size() >= 2 * kPlayedKeep) s.played.erase(s.played.begin(), s.played.end() - kPlayedKeep);
    s.played.push_back({clip->name, Time::realtimeSinceStartup, Time::frameCount, Position(s),
                        std::clamp(volume, 0.0f, 1.0f), voice, loop});
}

bool Busy(const State& s, int voice) { return s.pending[voice].clip || s.primary->IsPlaying(voice); }

// Whether a sound not made yet is left to the library's worker: on the device (unless a
// recording needs it on the spot), and without one in a run that wanted one and records nothing.
bool MadeOnTheWorker(const State& s) {
    if (s.mode == AudioMode::Device) return !s.twin;
    return s.deviceMissing && !Audio::NeedsSoundData();
}

// A free voice, or else the one that has played longest (one-shots before loops).
int FreeVoice(State& s) {
    int best = -1;
    for (int v = 1; v < Audio::kVoices; ++v) {
        if (!Busy(s, v)) return v;
        if (best < 0 || (s.looping[best] && !s.looping[v]) ||
            (s.looping[best] == s.looping[v] && s.startedAt[v] < s.startedAt[best]))
            best = v;
    }
    return best;
}

constexpr double kLongSound = 2.0;  // seconds: music, not effects

VoiceHandle StartOn(State& s, int voice, const AudioClipPtr& clip, float volume, bool loop) {
    s.pending[voice] = {};
    const bool made = clip->IsMade();
    if (MadeOnTheWorker(s) && !made) {
        Each(s, [&](Mixer& m) { m.Stop(voice); });
        s.pending[voice] = {clip, volume, loop};
        AudioLibrary::MakeSoon(clip);
    } else {
        Each(s, [&](Mixer& m) { m.Start(voice, clip, volume, loop); });
        if (!made && clip->IsMade() && !Audio::NeedsSoundData()) s.madeForLength.push_back(clip);
    }
    s.startedAt[voice] = ++s.starts;
    s.looping[voice] = loop;
    Remember(s, clip, volume, voice, loop);
    return {voice, ++s.generation[voice]};
}

bool Current(const State& s, VoiceHandle h) {
    return h.voice >= 0 && h.voice < Audio::kVoices && s.generation[h.voice] == h.generation;
}

void ForgetWhatWasMadeForItsLength() {
    State& s = S();
    if (s.madeForLength.empty()) return;
    std::vector<AudioClipPtr> made;
    made.swap(s.madeForLength);
    if (Audio::NeedsSoundData()) return;  // a recording started since: it needs them
    for (const AudioClipPtr& clip : made)
        if (!AudioLibrary::IsAskedFor(*clip) && !Audio::IsUsing(*clip)) clip->Forget();
}

void StartWhatIsReady() {
    State& s = S();
    if (!s.running || !s.primary) return;
    for (int v = 0; v < Audio::kVoices; ++v) {
        State::Pending& p = s.pending[v];
        if (!p.clip || !p.clip->IsMade()) continue;
        const State::Pending start = std::move(p);
        p = {};
        const AudioClipPtr& clip = start.clip;
        Each(s, [&](Mixer& m) { m.Start(v, clip, start.volume, start.loop); });
        if (clip->CanRemake() && clip->length() >= kLongSound &&
            std::find(s.madeOnDemand.begin(), s.madeOnDemand.end(), clip) == s.madeOnDemand.end())
            s.madeOnDemand.push_back(clip);
    }
    if (s.madeOnDemand.empty()) return;
    Each(s, [](Mixer& m) { m.TrimCaches(); });  // the device's copies of what stopped go first
    std::erase_if(s.madeOnDemand, [](const AudioClipPtr& clip) {
        if (Audio::IsUsing(*clip)) return false;
        if (!AudioLibrary::IsAskedFor(*clip)) clip->Forget();
        return true;
    });
}

}  // namespace

void Audio::Init(AudioMode mode) {
    State& s = S();
    if (s.running) Shutdown();
    s.mode = AudioMode::Null;
    s.deviceMissing = false;
    if (mode == AudioMode::Device) {
        s.openingError.clear();
        std::string* error = &s.openingError;  // written by the worker only, read after get()
        s.opening = std::async(std::launch::async, [error] { return DeviceMixer::Open(kVoices, error); });
    } else {
        auto soft = std::make_unique<SoftwareMixer>(kVoices);
        s.soft = soft.get();
        s.primary = std::move(soft);
    }
    s.running = true;
    s.paused = false;
    s.clock = 0.0;
    s.music.reset();
    std::fill(std::begin(s.looping), std::end(s.looping), false);
    FrameLoop::AddSubsystem(&s.subsystem);
}

void Audio::Shutdown() {
    State& s = S();
    if (!s.running) return;
    AdoptDevice(s, true);
    StopRecording();
    FrameLoop::RemoveSubsystem(&s.subsystem);
    s.soft = nullptr;
    s.twin.reset();
    for (auto& p : s.pending) p = {};
    s.madeOnDemand.clear();
    s.madeForLength.clear();
    s.primary.reset();
    s.music.reset();
    s.played.clear();
    s.running = false;
}

AudioMode Audio::Mode() { return Running().mode; }

bool Audio::StartRecording(const std::string& path) {
    State& s = Running();
    StopRecording();
    if (!s.wav.Open(path)) return false;
    static const bool completeAtExit = [] { return std::atexit([] { Audio::StopRecording(); }) == 0; }();
    (void)completeAtExit;
    if (s.mode == AudioMode::Device) {
        s.twin = std::make_unique<SoftwareMixer>(kVoices);
        s.twin->SetPaused(s.paused);
        s.soft = s.twin.get();
        if (s.music && IsMusicPlaying()) s.twin->Start(kMusicVoice, s.music, s.musicVolume, true);  // keeps the track going
    }
    s.soft->SetOutput([&w = s.wav](const int16_t* pcm, int frames) { w.Write(pcm, frames); });
    return true;
}

void Audio::StopRecording() {
    State& s = S();
    if (!s.wav.IsOpen()) return;
    if (s.soft) s.soft->SetOutput(nullptr);
    s.wav.Close();
    if (s.twin) {
        s.soft = nullptr;
        s.twin.reset();
    }
}

bool Audio::IsRecording() { return S().wav.IsOpen(); }

VoiceHandle Audio::PlayOneShot(const AudioClipPtr& clip, float volume) { return Play(clip, volume, false); }

namespace {
// Nothing to play; a sound not made yet is not made here just to ask (the device waits for it).
bool Silent(State& s, const AudioClipPtr& clip) {
    if (!clip) return true;
    if (MadeOnTheWorker(s) && clip->KnownFrames() < 0) return false;
    const bool made = clip->IsMade();
    const bool silent = clip->frames() == 0;
    if (!made && clip->IsMade() && !Audio::NeedsSoundData()) s.madeForLength.push_back(clip);
    return silent;
}
}  // namespace

VoiceHandle Audio::Play(const AudioClipPtr& clip, float volume, bool loop) {
    State& s = Running();
    if (Silent(s, clip)) return {};
    return StartOn(s, FreeVoice(s), clip, volume, loop);
}

VoiceHandle Audio::Replay(VoiceHandle reuse, const AudioClipPtr& clip, float volume, bool loop) {
    State& s = Running();
    if (!Current(s, reuse) || reuse.voice == kMusicVoice) return Play(clip, volume, loop);
    if (Silent(s, clip)) {
        Stop(reuse);
        return {};
    }
    return StartOn(s, reuse.voice, clip, volume, loop);
}

void Audio::Stop(VoiceHandle h) {
    State& s = S();
    if (!s.running || !Current(s, h)) return;
    s.pending[h.voice] = {};
    Each(s, [&](Mixer& m) { m.Stop(h.voice); });
    if (h.voice == kMusicVoice) s.music.reset();
}

bool Audio::IsPlaying(VoiceHandle h) {
    State& s = S();
    return s.running && Current(s, h) && Busy(s, h.voice);
}

void Audio::SetVolume(VoiceHandle h, float volume) {
    State& s = S();
    if (!s.running || !Current(s, h)) return;
    if (s.pending[h.voice].clip) s.pending[h.voice].volume = volume;
    Each(s, [&](Mixer& m) { m.SetVolume(h.voice, volume); });
}

void Audio::PlayMusic(const AudioClipPtr& clip, float volume) {
    State& s = Running();
    if (!clip) {
        StopMusic();
        return;
    }
    if (clip == s.music && Busy(s, kMusicVoice)) {
        SetMusicVolume(volume);
        return;
    }
    s.music = clip;
    s.musicVolume = volume;
    StartOn(s, kMusicVoice, clip, volume, true);
}

void Audio::StopMusic() {
    State& s = Running();
    s.pending[kMusicVoice] = {};
    Each(s, [&](Mixer& m) { m.Stop(kMusicVoice); });
    s.music.reset();
}

void Audio::SetMusicVolume(float volume) {
    State& s = Running();
    s.musicVolume = volume;
    if (s.pending[kMusicVoice].clip) s.pending[kMusicVoice].volume = volume;
    Each(s, [&](Mixer& m) { m.SetVolume(kMusicVoice, volume); });
}

AudioClipPtr Audio::CurrentMusic() {
    State& s = Running();
    return Busy(s, kMusicVoice) ? s.music : nullptr;
}

bool Audio::IsMusicPlaying() { return CurrentMusic() != nullptr; }

void Audio::SetPaused(bool paused) {
    State& s = Running();
    s.paused = paused;
    Each(s, [&](Mixer& m) { m.SetPaused(paused); });
}

bool Audio::IsPaused() { return S().running && S().paused; }

int Audio::TrimCaches() {
    State& s = S();
    if (!s.running || StillOpening()) return 0;  // nothing has played on a device still opening
    int dropped = 0;
    Each(s, [&](Mixer& m) { dropped += m.TrimCaches(); });
    return dropped;
}

bool Audio::IsUsing(const AudioClip& clip) {
    State& s = S();
    if (!s.running || StillOpening()) return false;
    for (const State::Pending& p : s.pending)
        if (p.clip.get() == &clip) return true;
    bool used = false;
    Each(s, [&](Mixer& m) { used = used || m.Uses(clip); });
    return used;
}

bool Audio::NeedsSoundData() {
    State& s = S();
    if (!s.running) return false;
    if (s.opening.valid() || s.mode == AudioMode::Device) return true;
    return s.soft && s.soft->HasOutput();
}

void Audio::StopAll() {
    State& s = S();
    if (!s.running) return;
    AdoptDevice(s, true);
    for (int v = 0; v < kVoices; ++v) {
        s.pending[v] = {};
        Each(s, [&](Mixer& m) { m.Stop(v); });
        ++s.generation[v];
    }
    s.music.reset();
}

void Audio::Advance(double seconds) {
    State& s = Running();
    if (s.paused || seconds <= 0.0) return;
    Each(s, [&](Mixer& m) { m.Advance(seconds); });
    s.clock += seconds;
}

int64_t Audio::MixPosition() { return Position(Running()); }

const std::vector<PlayedSound>& Audio::Played() { return Running().played; }

void Audio::ClearPlayed() { S().played.clear(); }

}  // namespace engine
