#pragma once
// What the styler hears in a song that has no score: its detected onsets,
// how hard each strikes, the beat grid fitted to them and the sections its
// audio changes at.
#include <vector>

#include "authoring/chart/ChartStyler.h"
#include "engine/audio/AudioClip.h"

/// The music of `clip` for the styler from its detected `onsets` (seconds, in
/// time order): their strengths, the beat grid fitted to the whole song
/// (aubio's beats as the first estimate) and the section starts found in the
/// audio on that grid. Level and seed are left as they are.
ChartMusic MusicOfAudio(const engine::AudioClip& clip, std::vector<double> onsets);
