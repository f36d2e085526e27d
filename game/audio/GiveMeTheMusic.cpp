/*
 * Plays the battle's tracks by cue name, one at a time on a single voice. Awake makes the scene
 * object for that voice, while the sound itself runs through the voice's handle and the engine's
 * audio calls. PlayMusic searches AudioList for the name, and between OnEnable and OnDisable a
 * settings event brings AudioVolumeStatus in to re-read the stored music volume.
 */
#include "game/audio/GiveMeTheMusic.h"

#include "engine/core/Random.h"
#include "game/core/DataFunctions.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(GiveMeTheMusic);

void GiveMeTheMusic::Reflect(engine::FieldList<GiveMeTheMusic>& f) {
    f.Add("_sourcePrefab", &GiveMeTheMusic::_sourcePrefab).Add("AudioList", &GiveMeTheMusic::AudioList);
    f.Add("musicVolume", &GiveMeTheMusic::musicVolume);
}

engine::GameObject* MakeVoiceObject(const engine::Asset<engine::Prefab>& prefab, engine::GameObject& owner) {
    engine::GameObject* go = prefab ? engine::Instantiate(*prefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0))
                                    : engine::GameObject::Create("Audio", owner.scene());
    if (!go) return nullptr;
    go->name = "Audio";
    engine::GameObject* camera = engine::GameObject::Find("Main Camera");
    // With no "Main Camera" in the scene the object hangs under the owner instead.
    go->transform().SetParent(camera ? &camera->transform() : &owner.transform(), false);
    go->transform().SetLocalPosition(glm::vec3(0.0f));
    return go;
}

void GiveMeTheMusic::Awake() { _source = MakeVoiceObject(_sourcePrefab, gameObject()); }

void GiveMeTheMusic::OnEnable() {
    EventDispatcher::GetInstance()->GetEventManagerInstance()->AddEventListener(
        EventStringEnum::OnSettingStateChanged, EventCallback(this, &GiveMeTheMusic::AudioVolumeStatus));
}

void GiveMeTheMusic::OnDisable() {
    EventDispatcher::GetInstance()->GetEventManagerInstance()->RemoveEventListener(
        EventStringEnum::OnSettingStateChanged, EventCallback(this, &GiveMeTheMusic::AudioVolumeStatus));
}

void GiveMeTheMusic::PlayMusic(const std::string& name) {
    for (const AudioClips& entry : AudioList) {
        if (entry.name != name || entry.clip.empty()) continue;
        const engine::AudioClipPtr& clip = entry.clip[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(entry.clip.size())))];
        // Asking again for the track that is already sounding leaves it running instead of
        // starting it over. A cue with several clips can still change here, since the clip is
        // drawn before this test.
        if (clip == voice.clip && voice.isPlaying()) return;
        if (voice.handle) engine::Audio::Stop(voice.handle);
        musicVolume = DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume());
        // The player's setting scales the cue's own level: 0.5 and 0.8 give 0.4.
        voice.volume = musicVolume * entry.volume;
        voice.loop = entry.loop;
        voice.clip = clip;
        _currentClip = clip;
        voice.handle = engine::Audio::Replay(voice.handle, clip, voice.volume, voice.loop);
    }
}

void GiveMeTheMusic::AudioVolumeStatus() {
    voice.volume = DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume());
    // A silent voice needs no call, because PlayMusic reads the setting again when it next starts
    // a track.
    if (voice.isPlaying()) engine::Audio::SetVolume(voice.handle, voice.volume);
}

}  // namespace game
