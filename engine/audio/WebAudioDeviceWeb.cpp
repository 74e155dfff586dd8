#include "engine/audio/WebAudioDevice.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {
namespace {

// Makes the context and its processor; the rate the context runs at, or 0
// without Web Audio. Each buffer is rendered into `scratch` (frames × 2
// floats) by the device and split into the output's two channels. The
// context is resumed at the first touch, click or key: browsers keep it
// suspended until the player does something.
EM_JS(int, OpenContext, (void* device, float* scratch, int frames), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var context = new Context({latencyHint: "interactive"});
  var processor = context.createScriptProcessor(frames, 0, 2);
  processor.onaudioprocess = function (event) {
    _PulsetrackRenderAudio(device, scratch, frames);
    var left = event.outputBuffer.getChannelData(0);
    var right = event.outputBuffer.getChannelData(1);
    var at = scratch >> 2;
    for (var i = 0; i < frames; ++i) {
      left[i] = HEAPF32[at + 2 * i];
      right[i] = HEAPF32[at + 2 * i + 1];
    }
  };
  processor.connect(context.destination);
  var resume = function () { if (context.state !== "running") context.resume(); };
  ["touchend", "mousedown", "keydown"].forEach(function (type) { document.addEventListener(type, resume, true); });
  Module.pulsetrackAudio = {context: context, processor: processor, resume: resume};
  resume();
  return context.sampleRate;
});

EM_JS(void, CloseContext, (), {
  var audio = Module.pulsetrackAudio;
  if (!audio) return;
  ["touchend", "mousedown", "keydown"].forEach(function (type) { document.removeEventListener(type, audio.resume, true); });
  audio.processor.onaudioprocess = null;
  audio.processor.disconnect();
  audio.context.close();
  Module.pulsetrackAudio = null;
});

EM_JS(double, ContextLatency, (), {
  var audio = Module.pulsetrackAudio;
  if (!audio) return 0;
  return (audio.context.outputLatency || 0) + (audio.context.baseLatency || 0);
});

// The scratch buffer of the one open device.
std::vector<float>& Scratch() {
  static std::vector<float> scratch;
  return scratch;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void PulsetrackRenderAudio(void* device, float* out, int frames) {
  static_cast<WebAudioDevice*>(device)->Render(out, frames);
}

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open(Mixer& mixer, int bufferFrames, std::string* error) {
  std::unique_ptr<WebAudioDevice> device(new WebAudioDevice(mixer));
  device->bufferFrames_ = bufferFrames;
  Scratch().assign(static_cast<std::size_t>(bufferFrames) * 2, 0.0f);
  device->rate_ = OpenContext(device.get(), Scratch().data(), bufferFrames);
  if (device->rate_ <= 0) {
    if (error != nullptr) *error = "the page has no Web Audio";
    return nullptr;
  }
  mixer.Attach(device->rate_, 2, device->OutputLatency(), [raw = device.get()] { return raw->Now(); });
  return device;
}

WebAudioDevice::~WebAudioDevice() {
  // The processor runs on this thread, between frames: once it is
  // disconnected no buffer is asked for again.
  CloseContext();
  mixer_.Detach();
}

double WebAudioDevice::OutputLatency() const { return static_cast<double>(bufferFrames_) / rate_ + ContextLatency(); }

double WebAudioDevice::Now() const { return emscripten_get_now() / 1000.0; }

void WebAudioDevice::Render(float* out, int frames) { mixer_.Render(out, frames, Now()); }

}  // namespace engine
