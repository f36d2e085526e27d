/*
 * Gives each source one restartable voice for its clip and a list of overlapping one-shot voices,
 * all held as handles. Live sources are listed in one vector without a lock, which SyncAll walks
 * to drop finished one-shots and send changed volumes to the mixer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {
namespace {
// Never destroyed, like the audio state: sources may outlive static destruction order.
std::vector<AudioSource*>& Live() {
    static auto& sources = *new std::vector<AudioSource*>;
    return sources;
}
}  // namespace

RUMBLE_REGISTER_COMPONENT(AudioSource);

void AudioSource::Reflect(FieldList<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip)
        .Add("volume", &AudioSource::volume)
        .Add("loop", &AudioSource::loop)
        .Add("playOnAwake", &AudioSource::playOnAwake);
}

AudioSource::AudioSource() { Live().push_back(this); }

AudioSource::~AudioSource() {
    // SyncAll dereferences every listed pointer, so a destroyed source must leave the list.
    std::erase(Live(), this);
    // Destroyed without OnDestroy (a scene torn down wholesale): still silence it.
    Audio::Stop(_voice);
    for (const auto& o : _oneShots) Audio::Stop(o.voice);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    _voice = Audio::Replay(_voice, clip, volume, loop);
    // Replay has just been given this volume, so Sync sends nothing until it changes.
    _appliedVolume = volume;
}

void AudioSource::Stop() {
    Audio::Stop(_voice);
    _voice = {};
    for (const auto& o : _oneShots) Audio::Stop(o.voice);
    _oneShots.clear();
}

bool AudioSource::isPlaying() const {
    if (Audio::IsPlaying(_voice)) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [](const OneShot& o) { return Audio::IsPlaying(o.voice); });
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    VoiceHandle h = Audio::PlayOneShot(oneShot, volume * volumeScale);
    // No voice was given, so there is nothing to follow.
    if (!h) return;
    std::erase_if(_oneShots, [](const OneShot& o) { return !Audio::IsPlaying(o.voice); });
    _oneShots.push_back({h, volumeScale});
}

void AudioSource::SetVolume(float v) {
    volume = v;
    Sync();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Sync() {
    if (volume == _appliedVolume) return;
    _appliedVolume = volume;
    Audio::SetVolume(_voice, volume);
    // Each one-shot keeps its own scale: started at volume 0.5 with scale 0.5 it plays at 0.25,
    // and raising volume to 1 gives 0.5.
    for (const auto& o : _oneShots) Audio::SetVolume(o.voice, volume * o.scale);
}

void AudioSource::SyncAll() {
    for (AudioSource* s : Live()) {
        std::erase_if(s->_oneShots, [](const OneShot& o) { return !Audio::IsPlaying(o.voice); });
        s->Sync();
    }
}

}  // namespace engine
