#include <SDL2/SDL.h>

#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

struct DeviceMixer::Lock {
    explicit Lock(const DeviceMixer& m) : device(m._device) {
        if (device) SDL_LockAudioDevice(device);
    }
    ~Lock() {
        if (device) SDL_UnlockAudioDevice(device);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    SDL_AudioDeviceID device;
};

DeviceMixer::DeviceMixer(int voices) : _mix(voices, true) {}

std::unique_ptr<DeviceMixer> DeviceMixer::Open(int voices, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error)
            *error = message;
        else
            Log::Error(message);
    };
    std::unique_ptr<DeviceMixer> m(new DeviceMixer(voices));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fail(std::string("audio: cannot start SDL audio (") + SDL_GetError() + "); playing without sound");
        return nullptr;
    }
    m->_sdlAudioStarted = true;
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // 23 ms: short enough for a hit, long enough not to starve
    want.callback = Fill;
    want.userdata = m.get();
    // No format changes allowed: SDL converts to whatever the device wants, and the mix is
    // always 44.1 kHz 16-bit stereo.
    m->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m->_device == 0) {
        fail(std::string("audio: cannot open the sound device (") + SDL_GetError() + "); playing without sound");
        return nullptr;  // the destructor shuts SDL audio down again
    }
    // The callback's first block must not allocate.
    std::vector<int16_t> warm(static_cast<size_t>(have.samples) * 2);
    m->_mix.Mix(warm.data(), have.samples);
    SDL_PauseAudioDevice(m->_device, 0);
    return m;
}

DeviceMixer::~DeviceMixer() {
    if (_device) SDL_CloseAudioDevice(_device);  // waits for a callback under way
    if (_sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceMixer::Fill(void* self, uint8_t* stream, int bytes) {
    // On SDL's audio thread, with the device's lock held.
    auto* m = static_cast<DeviceMixer*>(self);
    m->_mix.Mix(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(2 * sizeof(int16_t)));
}

void DeviceMixer::Start(int voice, const AudioClipPtr& clip, float volume, bool loop) {
    // Made here if it is not yet (the front end hands only made sounds over), never on the
    // audio thread.
    if (clip) clip->pcm();
    Lock lock(*this);
    _mix.Start(voice, clip, volume, loop);
}

void DeviceMixer::Stop(int voice) {
    Lock lock(*this);
    _mix.Stop(voice);
}

void DeviceMixer::SetVolume(int voice, float volume) {
    Lock lock(*this);
    _mix.SetVolume(voice, volume);
}

bool DeviceMixer::IsPlaying(int voice) const {
    Lock lock(*this);
    return _mix.IsPlaying(voice);
}

bool DeviceMixer::Uses(const AudioClip& clip) const {
    Lock lock(*this);
    return _mix.Uses(clip);
}

void DeviceMixer::SetPaused(bool paused) {
    if (_device) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

}  // namespace engine
