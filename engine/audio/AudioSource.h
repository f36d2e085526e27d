#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace engine {

/// A voice on an object: one clip with a volume and a loop switch, played, stopped and asked
/// whether it plays; plus one-shots that overlap on other voices. `volume` may be changed at
/// any time (it reaches the mixer at the end of the frame, or at once through SetVolume).
/// Deactivating or destroying the object stops its sounds.
class AudioSource : public Component {
    RUMBLE_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    float volume = 1.0f;   ///< linear 0..1
    bool loop = false;     ///< read when Play starts the clip
    bool playOnAwake = false;

    static void Reflect(FieldList<AudioSource>& f);

    /// Starts `clip` from the beginning (restarting it if it plays).
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// The clip or one of the source's one-shots is still sounding.
    bool isPlaying() const;
    /// Plays `oneShot` once at volume × `volumeScale`, overlapping what this source plays.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    void SetVolume(float v);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    AudioSource();
    ~AudioSource() override;

    /// Pushes changed volumes to the mixer and forgets finished one-shots (the audio
    /// subsystem calls this once a frame).
    static void SyncAll();

private:
    void Sync();

    VoiceHandle _voice;
    struct OneShot {
        VoiceHandle voice;
        float scale;
    };
    std::vector<OneShot> _oneShots;
    float _appliedVolume = -1.0f;
};

}  // namespace engine
