/*
 * Opens SDL's default output and lets SDL's audio thread pull samples from the mixer. Open
 * attaches the mixer using the values SDL granted and only then starts playback; the destructor
 * closes the device before detaching. Callback stamps and the clock given to the mixer both come
 * from Now, so they can be compared.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <chrono>

#include <SDL.h>

#include "engine/audio/Mixer.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Mixer& mixer, const SdlAudioConfig& config, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error != nullptr) *error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer));
  SDL_AudioSpec want{};
  want.freq = config.preferredRate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(config.channels);
  want.samples = static_cast<Uint16>(config.bufferFrames);
  want.callback = &SdlAudioDevice::Callback;
  // The object lives on the heap, so this pointer stays valid when the unique_ptr is returned.
  want.userdata = device.get();
  // The rate may follow the hardware (the mixer resamples); format, channels
  // and buffer size stay as asked, SDL converts if it must.
  SDL_AudioSpec got{};
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  device->rate_ = got.freq;
  device->channels_ = got.channels;
  device->bufferFrames_ = got.samples;
  if (device->device_ == 0) {
    if (error != nullptr) *error = SDL_GetError();
    // Balances the init above; with device_ at 0 the destructor does no clean-up of its own.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mixer.Attach(device->rate_, device->channels_, device->OutputLatency(),
               [raw = device.get()] { return raw->Now(); });
  // SDL opens devices paused, so no callback can reach the mixer before Attach has run.
  SDL_PauseAudioDevice(device->device_, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) {
    // Closing waits for a running callback, so the mixer is safe afterwards.
    SDL_CloseAudioDevice(device_);
    mixer_.Detach();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

double SdlAudioDevice::Now() const {
  using namespace std::chrono;
  static const steady_clock::time_point epoch = steady_clock::now();
  return duration<double>(steady_clock::now() - epoch).count();
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  // The byte count covers all channels: 4096 bytes of stereo floats are 4096 / 8 = 512 frames.
  const int frames = bytes / static_cast<int>(sizeof(float) * device->channels_);
  device->mixer_.Render(reinterpret_cast<float*>(stream), frames, device->Now());
}

}  // namespace engine
