#pragma once
// The engine's audio front end: one mixer for the whole process, voices handed out by number,
// music on a voice of its own, and an optional recording of everything mixed.
//
// Voices follow real time (Time::unscaledDeltaTime), not the game clock, so slow motion and
// the pause window do not stretch or freeze sounds. The mix is advanced once per frame at the
// end of the frame: a sound started during frame f is heard from the start of the audio
// rendered for frame f, so in a recording it begins at (frames rendered before f) × 735
// samples at 60 frames a second.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Where sound goes.
/// Null: no device; voices run on a virtual clock and every play is recorded (headless, tests).
/// Device: the software mixer on the sound device (SDL audio); falls back to Null (with a log line) when there is none.
enum class AudioMode { Null, Device };

/// A voice as the front end hands it out: the voice number and which use of it this is.
/// A handle goes stale as soon as its voice is given to another sound.
struct VoiceHandle {
    int voice = -1;
    uint32_t generation = 0;
    explicit operator bool() const { return voice >= 0; }
};

/// One play, as recorded for tests and traces.
struct PlayedSound {
    std::string name;     ///< the clip's name
    double time = 0;      ///< real seconds since start (Time::realtimeSinceStartup) when started
    int frame = 0;        ///< Time::frameCount when started
    int64_t position = 0; ///< mix position in frames at which it starts (sample index of a recording)
    float volume = 0;
    int voice = -1;
    bool loop = false;
};

class Audio {
public:
    /// Number of voices; voice 0 is kept for the music.
    static constexpr int kVoices = 32;

    /// Starts the audio system (again). Registers its frame-loop subsystem. Calls made before
    /// Init work too: they start it in Null mode.
    static void Init(AudioMode mode);
    /// Stops every voice, finishes a recording, closes the device.
    static void Shutdown();
    /// The mode actually running (Device may have fallen back to Null).
    static AudioMode Mode();

    /// Records the mixed output of the run to a 16-bit 44.1 kHz stereo WAV at `path`, mixing
    /// in software alongside the device (or alone in Null mode). False if it cannot be opened.
    /// Start it before sounds play: on the device, sounds already playing (but the music) are
    /// not in the recording. The file is completed by StopRecording, Shutdown or at exit.
    static bool StartRecording(const std::string& path);
    /// Completes the WAV file. Shutdown does it too.
    static void StopRecording();
    static bool IsRecording();

    /// Plays `clip` once on a free voice, overlapping whatever plays. Volume is linear 0..1.
    static VoiceHandle PlayOneShot(const AudioClipPtr& clip, float volume = 1.0f);
    /// Plays on a free voice with looping as given; the caller keeps the handle to control it.
    static VoiceHandle Play(const AudioClipPtr& clip, float volume, bool loop);
    /// As Play, but restarts on the voice of `reuse` when that handle is still current.
    static VoiceHandle Replay(VoiceHandle reuse, const AudioClipPtr& clip, float volume, bool loop);
    static void Stop(VoiceHandle voice);
    static bool IsPlaying(VoiceHandle voice);
    static void SetVolume(VoiceHandle voice, float volume);

    /// Music: one looped track on its own voice. Asking for the track already playing only
    /// changes its volume; another track replaces it.
    static void PlayMusic(const AudioClipPtr& clip, float volume = 1.0f);
    static void StopMusic();
    static void SetMusicVolume(float volume);
    static AudioClipPtr CurrentMusic();  ///< null when no music plays
    static bool IsMusicPlaying();

    /// Focus loss and the like: everything holds where it is.
    static void SetPaused(bool paused);
    static bool IsPaused();
    /// Low memory: the sound device's copies of sounds not playing go (made again on their
    /// next play). Returns how many went.
    static int TrimCaches();
    /// True while a mixer may read `clip`'s data (the sound library does not forget it then).
    static bool IsUsing(const AudioClip& clip);
    /// True when sounds are heard or recorded: a sound device (or one being opened) or a
    /// recording. Otherwise voices only need their lengths: a sound made by a play just to learn
    /// its length is let go at the end of the frame (unless the library was asked for it).
    static bool NeedsSoundData();
    static void StopAll();

    /// Moves the mix on by `seconds` of real time (the frame loop does this every frame).
    static void Advance(double seconds);
    /// Frames of audio mixed so far (the recording's length when it started with the run).
    static int64_t MixPosition();

    /// Every play since Init or the last ClearPlayed (the most recent few thousand).
    static const std::vector<PlayedSound>& Played();
    static void ClearPlayed();
};

}  // namespace engine
