#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// What a sound of the set is for; effects and music live in separate name spaces
/// ("PowerUp" is both the fighter's shout and the power-up music).
enum class SoundKind { Effect, Music };

/// One row of the sound table: a name (or list slot) and the code that makes it.
struct SoundEntry {
    const char* name;           ///< cue name, e.g. "HeavyHit", "FHurt", "Game"
    SoundKind kind;
    Pcm (*make)();              ///< the synthesiser; pure and deterministic
    const char* description;    ///< what it sounds like, for the docs and for listening
};

/// The game's sound set, made by our own synthesis code and cached for the rest of the
/// process. Every cue name and list index the game asks for is in one table. Getting a clip is
/// cheap: its sound is made on first use (or by SynthesizeAll at start-up). Returned clips are
/// shared and immutable; they stay valid while anyone holds them.
class AudioLibrary {
public:
    /// Sound effect by cue name ("HeavyHit", "FJump", "Pick", "WeaponHitMetal"); null if unknown.
    static AudioClipPtr Get(std::string_view name);
    /// Music track by cue name ("Game", "Boss", "SPBoss", "PowerUp", "Menu"); null if unknown.
    static AudioClipPtr Music(std::string_view name);

    /// The battle sound list (0 click, 2 defeat, 3 victory, 4 banana, 5 star, 6/7 round lost/won,
    /// 8-10 round banners, 11 fight, 12/13 female/male death cry, 14 reward); null outside 0..14.
    static AudioClipPtr BattleSound(int index);
    /// The menu sound list (0 click, 1 play, 2 upgrade, 3 back, 4 bought); null outside 0..4.
    static AudioClipPtr MenuSound(int index);
    /// The menu music list (0 = the menu track); null outside it.
    static AudioClipPtr MenuMusic(int index);
    /// The battle music list ("Game", "Boss", "SPBoss", "PowerUp" in that order).
    static AudioClipPtr BattleMusic(int index);

    static int BattleSoundCount();
    static int MenuSoundCount();
    static int MenuMusicCount();
    static int BattleMusicCount();
    /// Cue name behind a list slot (for traces and docs); empty outside the list.
    static std::string BattleSoundName(int index);
    static std::string MenuSoundName(int index);

    /// Every named entry: effects first, then music.
    static const std::vector<SoundEntry>& Table();
    /// Names of every effect / every music cue.
    static std::vector<std::string> EffectNames();
    static std::vector<std::string> MusicNames();

    /// Makes every sound now, spread over a few threads, so that no first play has to wait.
    static void SynthesizeAll();
    /// Starts SynthesizeAll on a background thread (start-up keeps going; a request for a
    /// sound not yet made makes it on the spot). Joined by WaitForSynthesis or at exit.
    static void SynthesizeAllInBackground();
    static void WaitForSynthesis();
    /// Forgets every made sound; clips already handed out keep theirs (tests, benchmarks).
    static void Clear();
    /// Low memory: forgets the made sounds that nobody but the library holds (they are made
    /// again on their next use). Sounds held by a component or playing stay. Returns how many went.
    static int Trim();
};

}  // namespace engine
