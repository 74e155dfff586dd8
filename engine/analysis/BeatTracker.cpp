/*
 * Mixes the clip to mono and runs it through aubio's tempo tracker in steps of 512 frames,
 * collecting the beats it reports; a clip without samples or rate, or a tracker aubio cannot make,
 * gives an empty list.
 */
#include "engine/analysis/BeatTracker.h"

#include <algorithm>

#include <aubio/aubio.h>

#include "engine/analysis/OnsetDetector.h"

namespace engine {

std::vector<double> TrackBeats(const AudioClip& clip) {
  constexpr uint_t kWindow = 1024;
  constexpr uint_t kHop = 512;
  std::vector<double> beats;
  if (clip.Frequency() <= 0 || clip.Samples() == 0) return beats;
  aubio_tempo_t* tempo = new_aubio_tempo("default", kWindow, kHop, static_cast<uint_t>(clip.Frequency()));
  if (tempo == nullptr) return beats;
  fvec_t* in = new_fvec(kHop);
  fvec_t* out = new_fvec(1);
  std::vector<float> mono = MonoSamples(clip, 0, clip.Samples());
  // Only whole steps are fed: of 1300 frames, two steps use 1024 and the last 276 are left out.
  for (std::size_t at = 0; at + kHop <= mono.size(); at += kHop) {
    std::copy_n(mono.data() + at, kHop, in->data);
    aubio_tempo_do(tempo, in, out);
    if (out->data[0] != 0.0f) {
      double t = static_cast<double>(aubio_tempo_get_last_s(tempo));
      // Keeps the list strictly ascending: a time that repeats or goes back is dropped.
      if (t >= 0.0 && (beats.empty() || t > beats.back())) beats.push_back(t);
    }
  }
  del_fvec(in);
  del_fvec(out);
  del_aubio_tempo(tempo);
  return beats;
}

}  // namespace engine
