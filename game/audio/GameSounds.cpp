#include "game/audio/GameSounds.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string_view>

#include "game/audio/SoundSet.h"

namespace game {
namespace {
namespace s = soundset;

// List slots by index, as the sound players address them.
const char* const kBattleSounds[] = {
    "UIClick",     // 0 click of the battle windows
    "WindowOpen",  // 1
    "Defeat",      // 2
    "Victory",     // 3
    "BananaEat",   // 4 banana picked up
    "ResultStar",  // 5 result star
    "RoundLost",   // 6 online round lost
    "RoundWon",    // 7 online round won
    "Round1",      // 8 banner of round 1
    "Round2",      // 9
    "Round3",      // 10
    "Fight",       // 11 fight banner
    "FDeathCry",   // 12 the player's death cry, female hero
    "DeathCry",    // 13 the player's death cry, male hero
    "Reward",      // 14 reward pop-up
};
const char* const kMenuSounds[] = {"UIClick", "PlayButton", "Upgrade", "Back", "Unlock"};
const char* const kMenuMusic[] = {"Menu"};
const char* const kBattleMusic[] = {"Game", "Boss", "SPBoss", "PowerUp"};

template <size_t N>
constexpr int Count(const char* const (&)[N]) {
    return static_cast<int>(N);
}

template <size_t N>
engine::AudioClipPtr Slot(const char* const (&list)[N], int index, bool music) {
    if (index < 0 || index >= static_cast<int>(N)) return nullptr;
    RegisterSoundSet();
    return music ? engine::AudioLibrary::Music(list[index]) : engine::AudioLibrary::Get(list[index]);
}

template <size_t N>
std::string NameAt(const char* const (&list)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? list[index] : std::string();
}

// Linked in, the game's cues are there before anything asks (tests load prefabs that name them).
[[maybe_unused]] const bool kRegisteredAtLink = (RegisterSoundSet(), true);

}  // namespace

// The one table of the sound set. Fighters ask for the effect names (female fighters for the
// "F" forms), the level and menus for list slots (below) and music cues.
const std::vector<engine::SoundEntry>& SoundTable() {
    using engine::SoundKind;
    static const std::vector<engine::SoundEntry> table = {
        // Fighters' voices, in male and female form.
        {"Jump", SoundKind::Effect, s::Jump, "short effort 'hup'"},
        {"FJump", SoundKind::Effect, s::FJump, "breathy rising 'hah!'"},
        {"Land", SoundKind::Effect, s::Land, "exhale on impact 'uhf'"},
        {"FLand", SoundKind::Effect, s::FLand, "short nasal 'hn'"},
        {"Hurt", SoundKind::Effect, s::Hurt, "pained 'ugh!'"},
        {"FHurt", SoundKind::Effect, s::FHurt, "sharp 'ah!'"},
        {"PlayerKO", SoundKind::Effect, s::PlayerKO, "rough falling 'aaargh'"},
        {"FPlayerKO", SoundKind::Effect, s::FPlayerKO, "wavering 'aaaah'"},
        {"EnemyKO", SoundKind::Effect, s::EnemyKO, "'oof - ahh'"},
        {"FEnemyKO", SoundKind::Effect, s::FEnemyKO, "trembling 'ayyy!'"},
        {"EnemyDeath", SoundKind::Effect, s::EnemyDeath, "long falling cry"},
        {"FEnemyDeath", SoundKind::Effect, s::FEnemyDeath, "rounded trembling 'nooo'"},
        {"PowerUp", SoundKind::Effect, s::PowerUpShout, "battle shout 'hyaaah!' over a low whoomp"},
        {"FPowerUp", SoundKind::Effect, s::FPowerUpShout, "climbing shout 'hiyaaa!'"},
        {"BossDeath", SoundKind::Effect, s::BossDeath, "deep roar over a ground-shaking boom"},
        {"FBossDeath", SoundKind::Effect, s::FBossDeath, "a female boss's rough falling roar"},
        // Blows and bodies: the same for both sexes, so the "F" forms are the same sounds.
        {"NormalHit", SoundKind::Effect, s::NormalHit, "light punch: short thump and slap"},
        {"FNormalHit", SoundKind::Effect, s::NormalHit, "as NormalHit"},
        {"HeavyHit", SoundKind::Effect, s::HeavyHit, "heavy blow: long low thump, crunch"},
        {"FHeavyHit", SoundKind::Effect, s::HeavyHit, "as HeavyHit"},
        {"DefendHit", SoundKind::Effect, s::DefendHit, "block: dull knock with a metallic ring"},
        {"FDefendHit", SoundKind::Effect, s::DefendHit, "as DefendHit"},
        {"Drop", SoundKind::Effect, s::Drop, "body hits the ground, small bounce"},
        {"FDrop", SoundKind::Effect, s::Drop, "as Drop"},
        {"Pick", SoundKind::Effect, s::Pick, "bright two-note chime"},
        {"FPick", SoundKind::Effect, s::Pick, "as Pick"},
        {"Whoosh", SoundKind::Effect, s::Whoosh, "filtered noise sweep"},
        {"FWhoosh", SoundKind::Effect, s::Whoosh, "as Whoosh"},
        {"GunShot", SoundKind::Effect, s::GunShot, "crack, boom and tail"},
        {"FGunShot", SoundKind::Effect, s::GunShot, "as GunShot"},
        {"Diamond", SoundKind::Effect, s::Diamond, "sparkle running up a scale"},
        // Props breaking (a prop's break sound names one of these).
        {"WoodBreak", SoundKind::Effect, s::WoodBreak, "cracking planks and splinters"},
        {"CrateBreak", SoundKind::Effect, s::WoodBreak, "as WoodBreak"},
        {"MetalBreak", SoundKind::Effect, s::MetalBreak, "clang of a barrel and rattling bits"},
        {"BarrelBreak", SoundKind::Effect, s::MetalBreak, "as MetalBreak"},
        {"CardboardBreak", SoundKind::Effect, s::CardboardBreak, "dull thud and a tear"},
        {"BoxBreak", SoundKind::Effect, s::CardboardBreak, "as CardboardBreak"},
        {"GlassBreak", SoundKind::Effect, s::GlassBreak, "shatter with tinkling shards"},
        // Weapons landing a blow and dropping on the ground, by material.
        {"WeaponHitWood", SoundKind::Effect, s::WeaponHitWood, "bat or mallet on a body: thump and tock"},
        {"WeaponHitMetal", SoundKind::Effect, s::WeaponHitMetal, "pipe, crowbar, wrench, hammer: thump and clang"},
        {"WeaponHitBlade", SoundKind::Effect, s::WeaponHitBlade, "machete, axe, katana: slash and thin ring"},
        {"WeaponHitPan", SoundKind::Effect, s::WeaponHitPan, "frying pan: the bong"},
        {"WeaponDropWood", SoundKind::Effect, s::WeaponDropWood, "wooden clatter, bouncing"},
        {"WeaponDropMetal", SoundKind::Effect, s::WeaponDropMetal, "metal clank, bouncing"},
        {"WeaponDropBlade", SoundKind::Effect, s::WeaponDropBlade, "thin blade ringing on concrete"},
        // Interface, banners and results (the list slots below).
        {"UIClick", SoundKind::Effect, s::UIClick, "button click"},
        {"WindowOpen", SoundKind::Effect, s::WindowOpen, "short rising swish and ping"},
        {"Defeat", SoundKind::Effect, s::Defeat, "falling minor brass, thud"},
        {"Victory", SoundKind::Effect, s::Victory, "rising fanfare, sparkle"},
        {"BananaEat", SoundKind::Effect, s::BananaEat, "bite and a warm rising heal"},
        {"ResultStar", SoundKind::Effect, s::ResultStar, "pop, ding and sparkle"},
        {"RoundLost", SoundKind::Effect, s::RoundLost, "two falling buzzy tones"},
        {"RoundWon", SoundKind::Effect, s::RoundWon, "quick major arpeggio"},
        {"Round1", SoundKind::Effect, s::Round1, "impact and one gong stroke"},
        {"Round2", SoundKind::Effect, s::Round2, "impact and two gong strokes"},
        {"Round3", SoundKind::Effect, s::Round3, "impact and three gong strokes"},
        {"Fight", SoundKind::Effect, s::Fight, "rush into a power chord and crash"},
        {"DeathCry", SoundKind::Effect, s::DeathCry, "the hero's last cry"},
        {"FDeathCry", SoundKind::Effect, s::FDeathCry, "the heroine's last cry"},
        {"Reward", SoundKind::Effect, s::Reward, "coins pouring in"},
        {"PlayButton", SoundKind::Effect, s::PlayButton, "swish into a bright chord"},
        {"Upgrade", SoundKind::Effect, s::Upgrade, "fast climbing square arpeggio"},
        {"Back", SoundKind::Effect, s::Back, "soft falling two-note"},
        {"Unlock", SoundKind::Effect, s::Unlock, "register ring and fanfare chord"},
        // Music.
        {"Game", SoundKind::Music, s::MusicGame, "105 bpm funk-electro, E minor, 4 bars"},
        {"Boss", SoundKind::Music, s::MusicBoss, "140 bpm dark D minor drive, 8 bars"},
        {"SPBoss", SoundKind::Music, s::MusicSPBoss, "150 bpm C minor, double kicks, power chords, 8 bars"},
        {"PowerUp", SoundKind::Music, s::MusicPowerUp, "126 bpm bright rising arpeggios, 4 bars"},
        {"Menu", SoundKind::Music, s::MusicMenu, "90 bpm relaxed electric piano, 4 bars"},
    };
    return table;
}

void RegisterSoundSet() {
    static std::once_flag once;
    std::call_once(once, [] { engine::AudioLibrary::Register(SoundTable()); });
}

void PrepareSoundsFor(std::string_view scene) {
    RegisterSoundSet();
    using engine::AudioLibrary;
    if (scene == "Splash" || scene == "Menu") {
        for (int i = 0; i < sounds::MenuMusicCount(); ++i) AudioLibrary::Prepare(sounds::MenuMusic(i));
        for (int i = 0; i < sounds::MenuSoundCount(); ++i) AudioLibrary::Prepare(sounds::MenuSound(i));
    } else if (scene == "Level" || scene == "Arena") {
        // The opening track and the effects of the fight; the boss and power-up tracks, the
        // results' sounds (played once the fight is over) are made when they are first played
        // (the device starts them once made, a few milliseconds later), and the menus' own
        // sounds not at all. The duel's round banners and results belong to the Arena alone.
        static constexpr std::string_view kNotInTheFight[] = {"Defeat", "Victory", "ResultStar", "Reward",
                                                              "PlayButton", "Upgrade", "Back", "Unlock"};
        static constexpr std::string_view kDuelOnly[] = {"Round1", "Round2", "Round3", "Fight", "RoundWon", "RoundLost"};
        auto among = [](const auto& list, const std::string& name) {
            return std::find(std::begin(list), std::end(list), name) != std::end(list);
        };
        std::vector<std::string> voices;  // every fighter's: each asks for its own
        for (const bool female : {false, true})
            for (const bool hero : {false, true})
                for (const bool boss : {false, true})
                    for (std::string& v : FighterVoices(female, hero, boss)) voices.push_back(std::move(v));
        AudioLibrary::Prepare(sounds::BattleMusic(0));
        for (const std::string& name : AudioLibrary::EffectNames())
            if (!among(kNotInTheFight, name) && (scene == "Arena" || !among(kDuelOnly, name)) && !among(voices, name))
                AudioLibrary::Prepare(AudioLibrary::Get(name));
    }
}

std::vector<std::string> FighterVoices(bool female, bool hero, bool boss) {
    // As the fighters play them (CharacterControl: the prefix "F" for a female fighter).
    const std::string f = female ? "F" : "";
    std::vector<std::string> voices = {f + "Jump", f + "Land", f + "Hurt", f + "PlayerKO", f + "EnemyKO", f + "PowerUp"};
    if (hero)
        voices.push_back(sounds::BattleSoundName(female ? 12 : 13));  // the hero's death cry
    else
        voices.push_back(f + (boss ? "BossDeath" : "EnemyDeath"));
    return voices;
}

void PrepareFighterVoices(bool female, bool hero, bool boss) {
    RegisterSoundSet();
    for (const std::string& name : FighterVoices(female, hero, boss))
        engine::AudioLibrary::Prepare(engine::AudioLibrary::Get(name));
}

namespace sounds {
engine::AudioClipPtr BattleSound(int i) { return Slot(kBattleSounds, i, false); }
engine::AudioClipPtr MenuSound(int i) { return Slot(kMenuSounds, i, false); }
engine::AudioClipPtr MenuMusic(int i) { return Slot(kMenuMusic, i, true); }
engine::AudioClipPtr BattleMusic(int i) { return Slot(kBattleMusic, i, true); }
int BattleSoundCount() { return Count(kBattleSounds); }
int MenuSoundCount() { return Count(kMenuSounds); }
int MenuMusicCount() { return Count(kMenuMusic); }
int BattleMusicCount() { return Count(kBattleMusic); }
std::string BattleSoundName(int i) { return NameAt(kBattleSounds, i); }
std::string MenuSoundName(int i) { return NameAt(kMenuSounds, i); }
}  // namespace sounds

}  // namespace game
