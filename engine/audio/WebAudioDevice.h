#pragma once
// The browser's output: a Web Audio context on the page's main thread, fed
// by a script processor that asks the mixer for each buffer. Browsers start
// a context only after the player's first touch, click or key; until then
// no buffer is asked for and the song clock waits.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Mixer;

class WebAudioDevice : public AudioDevice {
public:
  /// Makes the context and attaches `mixer` (which must outlive the device).
  /// Nothing (and `error` set) when the page has no Web Audio.
  static std::unique_ptr<WebAudioDevice> Open(Mixer& mixer, int bufferFrames, std::string* error);
  ~WebAudioDevice() override;
  WebAudioDevice(const WebAudioDevice&) = delete;
  WebAudioDevice& operator=(const WebAudioDevice&) = delete;

  int Rate() const override { return rate_; }
  int Channels() const override { return 2; }
  int BufferFrames() const override { return bufferFrames_; }
  /// The buffer the processor holds ahead, and what the context reports
  /// between itself and the speaker.
  double OutputLatency() const override;
  double Now() const override;

  /// Called by the page for each buffer: the mixer fills `out` (interleaved).
  void Render(float* out, int frames);

private:
  explicit WebAudioDevice(Mixer& mixer) : mixer_(mixer) {}

  Mixer& mixer_;
  int rate_ = 48000;
  int bufferFrames_ = 1024;
};

}  // namespace engine
