// Private to engine/analysis: the aubio functions the analysis calls.
//
// aubio is opened when a song is first analysed, not when the program starts:
// the library brings some eighty others with it (its decoders, their codecs
// and network libraries) that cost the game about 15 MB of memory on every
// screen, though only the chart generator ever analyses anything.
//
// A source includes <aubio/aubio.h> before this header.
#pragma once

namespace engine::analysis {

struct AubioLibrary {
  decltype(&::new_fvec) new_fvec;
  decltype(&::del_fvec) del_fvec;
  decltype(&::new_cvec) new_cvec;
  decltype(&::del_cvec) del_cvec;
  decltype(&::cvec_copy) cvec_copy;
  decltype(&::new_aubio_pvoc) new_aubio_pvoc;
  decltype(&::del_aubio_pvoc) del_aubio_pvoc;
  decltype(&::aubio_pvoc_do) aubio_pvoc_do;
  decltype(&::new_aubio_specdesc) new_aubio_specdesc;
  decltype(&::del_aubio_specdesc) del_aubio_specdesc;
  decltype(&::aubio_specdesc_do) aubio_specdesc_do;
  decltype(&::new_aubio_peakpicker) new_aubio_peakpicker;
  decltype(&::del_aubio_peakpicker) del_aubio_peakpicker;
  decltype(&::aubio_peakpicker_set_threshold) aubio_peakpicker_set_threshold;
  decltype(&::aubio_peakpicker_do) aubio_peakpicker_do;
  decltype(&::new_aubio_spectral_whitening) new_aubio_spectral_whitening;
  decltype(&::del_aubio_spectral_whitening) del_aubio_spectral_whitening;
  decltype(&::aubio_spectral_whitening_set_relax_time) aubio_spectral_whitening_set_relax_time;
  decltype(&::aubio_spectral_whitening_set_floor) aubio_spectral_whitening_set_floor;
  decltype(&::aubio_spectral_whitening_do) aubio_spectral_whitening_do;
  decltype(&::aubio_silence_detection) aubio_silence_detection;
  decltype(&::new_aubio_tempo) new_aubio_tempo;
  decltype(&::del_aubio_tempo) del_aubio_tempo;
  decltype(&::aubio_tempo_do) aubio_tempo_do;
  decltype(&::aubio_tempo_get_last_s) aubio_tempo_get_last_s;
};

/// The library, opened on the first call and kept open. Throws
/// std::runtime_error "the audio-analysis library cannot be loaded: <why>"
/// when it or one of its functions is missing; every later call says the same.
const AubioLibrary& Aubio();

}  // namespace engine::analysis
