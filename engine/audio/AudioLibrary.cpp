#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/audio/SoundSet.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
namespace s = soundset;

// The one table of the sound set. Fighters ask for the effect names (female fighters for the
// "F" forms), the level and menus for list slots (below) and music cues.
const std::vector<SoundEntry> kTable = {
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

// One cache slot per synthesiser, so aliases share one clip (named after the first entry).
struct Slot {
    Pcm (*make)() = nullptr;
    const char* name = nullptr;
    std::mutex mutex;
    AudioClipPtr clip;

    void Renew() { clip = std::make_shared<const AudioClip>(name, std::function<Pcm()>(make)); }
};

struct Cache {
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<Slot*> byEntry;  // parallel to kTable
    std::mutex threadMutex;
    std::thread background;

    Cache() {
        for (const auto& e : kTable) {
            auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s->make == e.make; });
            if (it == slots.end()) {
                slots.push_back(std::make_unique<Slot>());
                slots.back()->make = e.make;
                slots.back()->name = e.name;
                slots.back()->Renew();
                it = slots.end() - 1;
            }
            byEntry.push_back(it->get());
        }
    }
    ~Cache() {
        if (background.joinable()) background.join();
    }
};

Cache& TheCache() {
    static Cache c;
    return c;
}

AudioClipPtr ClipOf(Slot& slot) {
    std::lock_guard lock(slot.mutex);
    return slot.clip;
}

AudioClipPtr Find(std::string_view name, SoundKind kind) {
    for (size_t i = 0; i < kTable.size(); ++i)
        if (kTable[i].kind == kind && name == kTable[i].name) return ClipOf(*TheCache().byEntry[i]);
    return nullptr;
}

template <size_t N>
AudioClipPtr Slot_(const char* const (&list)[N], int index, SoundKind kind) {
    if (index < 0 || index >= static_cast<int>(N)) return nullptr;
    return Find(list[index], kind);
}

void MakeAll() {
    Cache& c = TheCache();
    // Biggest first (the music), so the threads finish together.
    std::vector<Slot*> order;
    for (const auto& s : c.slots) order.push_back(s.get());
    std::stable_partition(order.begin(), order.end(), [&](Slot* s) {
        for (size_t i = 0; i < kTable.size(); ++i)
            if (c.byEntry[i] == s) return kTable[i].kind == SoundKind::Music;
        return false;
    });
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < order.size();) ClipOf(*order[i])->pcm();
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

}  // namespace

AudioClipPtr AudioLibrary::Get(std::string_view name) { return Find(name, SoundKind::Effect); }
AudioClipPtr AudioLibrary::Music(std::string_view name) { return Find(name, SoundKind::Music); }
AudioClipPtr AudioLibrary::BattleSound(int i) { return Slot_(kBattleSounds, i, SoundKind::Effect); }
AudioClipPtr AudioLibrary::MenuSound(int i) { return Slot_(kMenuSounds, i, SoundKind::Effect); }
AudioClipPtr AudioLibrary::MenuMusic(int i) { return Slot_(kMenuMusic, i, SoundKind::Music); }
AudioClipPtr AudioLibrary::BattleMusic(int i) { return Slot_(kBattleMusic, i, SoundKind::Music); }
int AudioLibrary::BattleSoundCount() { return Count(kBattleSounds); }
int AudioLibrary::MenuSoundCount() { return Count(kMenuSounds); }
int AudioLibrary::MenuMusicCount() { return Count(kMenuMusic); }
int AudioLibrary::BattleMusicCount() { return Count(kBattleMusic); }

std::string AudioLibrary::BattleSoundName(int i) {
    return i >= 0 && i < Count(kBattleSounds) ? kBattleSounds[i] : std::string();
}
std::string AudioLibrary::MenuSoundName(int i) {
    return i >= 0 && i < Count(kMenuSounds) ? kMenuSounds[i] : std::string();
}

const std::vector<SoundEntry>& AudioLibrary::Table() { return kTable; }

std::vector<std::string> AudioLibrary::EffectNames() {
    std::vector<std::string> out;
    for (const auto& e : kTable)
        if (e.kind == SoundKind::Effect) out.emplace_back(e.name);
    return out;
}

std::vector<std::string> AudioLibrary::MusicNames() {
    std::vector<std::string> out;
    for (const auto& e : kTable)
        if (e.kind == SoundKind::Music) out.emplace_back(e.name);
    return out;
}

void AudioLibrary::SynthesizeAll() { MakeAll(); }

void AudioLibrary::SynthesizeAllInBackground() {
    Cache& c = TheCache();
    std::lock_guard lock(c.threadMutex);
    if (c.background.joinable()) return;
    c.background = std::thread(MakeAll);
}

void AudioLibrary::WaitForSynthesis() {
    Cache& c = TheCache();
    std::lock_guard lock(c.threadMutex);
    if (c.background.joinable()) c.background.join();
}

void AudioLibrary::Clear() {
    WaitForSynthesis();
    for (auto& s : TheCache().slots) {
        std::lock_guard lock(s->mutex);
        s->Renew();
    }
}

int AudioLibrary::Trim() {
    WaitForSynthesis();
    int dropped = 0;
    for (auto& s : TheCache().slots) {
        std::lock_guard lock(s->mutex);
        if (s->clip && s->clip->IsMade() && s->clip.use_count() == 1) {
            s->Renew();
            ++dropped;
        }
    }
    return dropped;
}

void Serializer<AudioClipPtr>::Read(const Json& j, AudioClipPtr& clip, LoadContext& ctx) {
    clip = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected a sound name, got " + JsonTypeName(j));
    const auto& name = j.get_ref<const std::string&>();
    if (name.empty()) return;
    clip = AudioLibrary::Get(name);
    if (!clip) clip = AudioLibrary::Music(name);
    if (!clip) ctx.Fail("unknown sound '" + name + "' (not in the sound set; see engine/audio/AudioLibrary.cpp)");
}

Json Serializer<AudioClipPtr>::Write(const AudioClipPtr& clip) { return clip ? Json(clip->name) : Json(); }

}  // namespace engine
