#pragma once
// The calibration's click track, made in code so that every click's time is
// known exactly: one bar of four clicks at 120 BPM (the first a little
// higher), a click starting at each beat, to be played looping.
#include "engine/audio/AudioClip.h"

namespace metronome {

constexpr int kRate = 44100;
constexpr int kBeatsPerClip = 4;

/// The bar as a stereo clip, `beatSeconds` per beat; each click starts on its beat.
engine::ClipPtr MakeClip(double beatSeconds);

}  // namespace metronome
