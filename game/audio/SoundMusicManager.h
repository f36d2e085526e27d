#pragma once
// The menu's and the battle's numbered sound lists on one music voice and one sound voice.
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

/// A voice as a scene sets it up: its volume and looping, and the sound it plays now.
struct SoundVoice {
    float volume = 1.0f;
    bool loop = false;
    engine::AudioClipPtr clip;
    engine::VoiceHandle handle;

    bool isPlaying() const { return handle && engine::Audio::IsPlaying(handle); }
    static void Reflect(engine::FieldList<SoundVoice>& f) {
        f.Add("volume", &SoundVoice::volume).Add("loop", &SoundVoice::loop);
    }
};

class SoundMusicManager : public engine::Component {
    RUMBLE_COMPONENT(SoundMusicManager)
public:
    static inline engine::Ref<SoundMusicManager> instance;

    SoundVoice audioSource_Music{1.0f, true, nullptr, {}};
    SoundVoice audioSource_Sound;
    std::vector<engine::AudioClipPtr> audioClips_Music_Main;
    std::vector<engine::AudioClipPtr> audioClips_Sound_Main;
    std::vector<engine::AudioClipPtr> audioClips_Music_Game;
    std::vector<engine::AudioClipPtr> audioClips_Sound_Game;

    static void Reflect(engine::FieldList<SoundMusicManager>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void PlayMusic(int index);
    void PlaySound(int index);
    void PlayMusic_InGame(int index);
    void PlaySound_InGame(int index);
    void PlaySound_InGame_Clip(const engine::AudioClipPtr& clip);
    void AudioVolumeStatus();
    void InitMusicAndSoundVolume() { AudioVolumeStatus(); }

private:
    void PlayOnMusicVoice(const engine::AudioClipPtr& clip);
    void PlayOnSoundVoice(const engine::AudioClipPtr& clip);
};

}  // namespace game
