#pragma once
// Beat tracking on libaubio: the beat times of a whole clip.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// The beats aubio's tempo tracker finds in `clip`, in seconds, ascending.
std::vector<double> TrackBeats(const AudioClip& clip);

}  // namespace engine
