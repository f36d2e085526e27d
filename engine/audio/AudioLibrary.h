#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// What a cue is for; effects and music live in separate name spaces (a game may call a shout
/// and a track the same).
enum class SoundKind { Effect, Music };

/// One cue of the registry: a name and the code that makes its sound.
struct SoundEntry {
    std::string name;         ///< cue name
    SoundKind kind = SoundKind::Effect;
    Pcm (*make)() = nullptr;  ///< the synthesiser; pure and deterministic
    std::string description;  ///< what it sounds like, for the docs and for listening
};

/// The cue registry: names onto the code that makes their sounds. The engine holds no sounds of
/// its own; the game registers its set at start. Getting a clip is cheap: its sound is made on
/// first use, or ahead on the library's worker thread (Prepare), and dropped again by Trim when
/// nobody holds it. Cues that share a synthesiser share one clip (named after the first of them).
/// Returned clips are shared and immutable; they stay valid while anyone holds them.
class AudioLibrary {
public:
    /// Adds cues. A name registered again (same kind) takes the new synthesiser and description;
    /// registering the same table twice changes nothing.
    static void Register(const std::vector<SoundEntry>& entries);
    static void Register(const SoundEntry& entry);

    /// Sound effect by cue name; null if unknown.
    static AudioClipPtr Get(std::string_view name);
    /// Music track by cue name; null if unknown.
    static AudioClipPtr Music(std::string_view name);

    /// Every registered cue in registration order.
    static std::vector<SoundEntry> Table();
    /// Names of every effect / every music cue, in registration order.
    static std::vector<std::string> EffectNames();
    static std::vector<std::string> MusicNames();

    /// Makes `clip` on the worker thread if it is not made yet, so that its first play finds it
    /// ready, and keeps it over the next scene switch. A play that comes first waits for the
    /// worker's copy (or makes it on the spot). The worker takes requests oldest first.
    static void Prepare(const AudioClipPtr& clip);
    /// Makes `clip` on the worker without asking to keep it (a play that does not wait for it).
    static void MakeSoon(const AudioClipPtr& clip);
    /// Whether Prepare asked for `clip` since the last scene switch.
    static bool IsAskedFor(const AudioClip& clip);
    /// Makes every registered sound now, spread over a few threads (tests, benchmarks).
    static void SynthesizeAll();
    /// Waits until the worker has made everything asked of it.
    static void WaitForSynthesis();
    /// Forgets every made sound that is not playing, and what was asked for (tests, benchmarks).
    static void Clear();
    /// Low memory: forgets every made sound no mixer is playing (each is made again on its next
    /// use; clips handed out stay the same objects). Returns how many went.
    static int Trim();
    /// After a scene switch (the audio subsystem calls it): forgets the made sounds that are not
    /// playing and were not asked for (Prepare) since the switch before. Returns how many went.
    static int ForgetUnwanted();
    /// Bytes of sound data made and still held by the library (for the memory benchmark).
    static size_t MadeBytes();
};

}  // namespace engine
