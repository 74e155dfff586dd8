#pragma once
// Audio-clip web requests decode their body through the audio layer's
// background decoder: the request's content is then an engine::ClipPtr
// (in its std::any), delivered on the main thread once the clip can play.
// An MP3 song is kept encoded and decoded as it plays.

namespace engine {

/// Installs the decoder for audio-clip requests (done once the audio module
/// starts; calling it again is harmless).
void InstallNetClipDecoder();

}  // namespace engine
