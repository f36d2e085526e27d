/*
 * Plays menu and battle sounds by number through one shared instance. Awake publishes the
 * instance, fills the lists the scene left empty and then asks for the scene's sounds ahead. The
 * public play methods check their argument and pass the clip to one of two helpers: music takes
 * over the single music voice, effects start as separate one-shots. Both helpers use the volumes
 * held in the two SoundVoice fields, which stay as set up until AudioVolumeStatus copies the
 * stored settings into them.
 */
#include "game/audio/SoundMusicManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/GameSounds.h"
#include "game/core/DataFunctions.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(SoundMusicManager);

void SoundMusicManager::Reflect(engine::FieldList<SoundMusicManager>& f) {
    using S = SoundMusicManager;
    f.Add("audioSource_Music", &S::audioSource_Music).Add("audioSource_Sound", &S::audioSource_Sound);
    f.Add("audioClips_Music_Main", &S::audioClips_Music_Main).Add("audioClips_Sound_Main", &S::audioClips_Sound_Main);
    f.Add("audioClips_Music_Game", &S::audioClips_Music_Game).Add("audioClips_Sound_Game", &S::audioClips_Sound_Game);
}

namespace {
// A scene that leaves a list out gets the game's own list in its numbered order.
void FillFromLibrary(std::vector<engine::AudioClipPtr>& list, int count, engine::AudioClipPtr (*get)(int)) {
    // One entry is enough to keep the scene's list as it stands; the two are not merged.
    if (!list.empty()) return;
    for (int i = 0; i < count; ++i) list.push_back(get(i));
}
}  // namespace

void SoundMusicManager::Awake() {
    instance = this;
    FillFromLibrary(audioClips_Music_Main, sounds::MenuMusicCount(), &sounds::MenuMusic);
    FillFromLibrary(audioClips_Sound_Main, sounds::MenuSoundCount(), &sounds::MenuSound);
    FillFromLibrary(audioClips_Music_Game, sounds::BattleMusicCount(), &sounds::BattleMusic);
    FillFromLibrary(audioClips_Sound_Game, sounds::BattleSoundCount(), &sounds::BattleSound);
    // The object may have no scene, so the name is read only when there is one.
    PrepareSoundsFor(gameObject().scene() ? gameObject().scene()->name() : std::string());
}

void SoundMusicManager::OnEnable() {
    EventDispatcher::GetInstance()->GetEventManagerInstance()->AddEventListener(
        EventStringEnum::OnSettingStateChanged, EventCallback(this, &SoundMusicManager::AudioVolumeStatus));
}

void SoundMusicManager::OnDisable() {
    EventDispatcher::GetInstance()->GetEventManagerInstance()->RemoveEventListener(
        EventStringEnum::OnSettingStateChanged, EventCallback(this, &SoundMusicManager::AudioVolumeStatus));
}

void SoundMusicManager::OnDestroy() {
    // Another manager's Awake may already have taken over the instance, and that one must not be
    // cleared when this one goes.
    if (instance.get() == this) instance = nullptr;
}

void SoundMusicManager::AudioVolumeStatus() {
    audioSource_Music.volume = DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume());
    audioSource_Sound.volume = DataFunctions::GetFloatData(DataFunctions::KeySoundVolume());
    // Only running music is adjusted at once. The sound voice's handle knows just the latest
    // one-shot, so effects pick up the new volume when the next one starts.
    if (audioSource_Music.isPlaying()) engine::Audio::SetVolume(audioSource_Music.handle, audioSource_Music.volume);
}

void SoundMusicManager::PlayOnMusicVoice(const engine::AudioClipPtr& clip) {
    SoundVoice& v = audioSource_Music;
    v.clip = clip;
    // The returned handle has to be kept: the next Replay and any volume change reach the track
    // through it.
    v.handle = engine::Audio::Replay(v.handle, clip, v.volume, v.loop);
}

void SoundMusicManager::PlayOnSoundVoice(const engine::AudioClipPtr& clip) {
    // One-shots overlap: each takes a voice of its own at the sound voice's volume.
    audioSource_Sound.handle = engine::Audio::PlayOneShot(clip, audioSource_Sound.volume);
}

void SoundMusicManager::PlayMusic(int index) {
    if (index < 0 || index >= static_cast<int>(audioClips_Music_Main.size())) {
        engine::Log::Info("main sound clip is out soundMainClips length");
        return;
    }
    PlayOnMusicVoice(audioClips_Music_Main[static_cast<size_t>(index)]);
}

void SoundMusicManager::PlaySound(int index) {
    // In a list of five, 4 plays, while 5 and -1 are logged and dropped.
    if (index < 0 || index >= static_cast<int>(audioClips_Sound_Main.size())) {
        engine::Log::Info("main sound clip is out soundMainClips length");
        return;
    }
    PlayOnSoundVoice(audioClips_Sound_Main[static_cast<size_t>(index)]);
}

void SoundMusicManager::PlayMusic_InGame(int index) {
    if (index < 0 || index >= static_cast<int>(audioClips_Music_Game.size())) {
        engine::Log::Info("game music clip is out musicGameClips length");
        return;
    }
    // Shares the voice with PlayMusic, so a battle track replaces a menu track and the reverse.
    PlayOnMusicVoice(audioClips_Music_Game[static_cast<size_t>(index)]);
}

void SoundMusicManager::PlaySound_InGame(int index) {
    if (index < 0 || index >= static_cast<int>(audioClips_Sound_Game.size())) {
        engine::Log::Info("game sound clip is out soundGameClips length");
        return;
    }
    // Numbers belong to their list: in the game's own lists 1 is the play button for PlaySound but
    // the window for this method.
    PlayOnSoundVoice(audioClips_Sound_Game[static_cast<size_t>(index)]);
}

void SoundMusicManager::PlaySound_InGame_Clip(const engine::AudioClipPtr& clip) {
    if (!clip) {
        engine::Log::Info("audioclip is null");
        return;
    }
    PlayOnSoundVoice(clip);
}

}  // namespace game
