// The peak picker is part of the interface aubio calls unstable; it has not
// changed within the 0.4 series the build is pinned to.
#define AUBIO_UNSTABLE 1
#include <aubio/aubio.h>

#include "engine/analysis/AubioLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace engine::analysis {
namespace {

constexpr const char* kCannotLoad = "the audio-analysis library cannot be loaded: ";

struct Loaded {
  AubioLibrary functions{};
  std::string error;  // empty once everything was found
};

template <typename F>
void Find(void* handle, const char* name, F& into, std::string& error) {
  into = reinterpret_cast<F>(::dlsym(handle, name));
  if (into == nullptr && error.empty()) error = std::string(name) + " is missing from " + PULSETRACK_AUBIO_SONAME;
}

Loaded Open() {
  Loaded loaded;
  // RTLD_LOCAL keeps its symbols (and those of the libraries it brings) out of
  // the program's own lookups; it is never closed, as aubio keeps no state
  // worth handing back and its objects may outlive any one analysis.
  void* handle = ::dlopen(PULSETRACK_AUBIO_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    loaded.error = why != nullptr ? why : PULSETRACK_AUBIO_SONAME;
    return loaded;
  }
  AubioLibrary& f = loaded.functions;
  std::string& e = loaded.error;
#define PULSETRACK_FIND(name) Find(handle, #name, f.name, e)
  PULSETRACK_FIND(new_fvec);
  PULSETRACK_FIND(del_fvec);
  PULSETRACK_FIND(new_cvec);
  PULSETRACK_FIND(del_cvec);
  PULSETRACK_FIND(cvec_copy);
  PULSETRACK_FIND(new_aubio_pvoc);
  PULSETRACK_FIND(del_aubio_pvoc);
  PULSETRACK_FIND(aubio_pvoc_do);
  PULSETRACK_FIND(new_aubio_specdesc);
  PULSETRACK_FIND(del_aubio_specdesc);
  PULSETRACK_FIND(aubio_specdesc_do);
  PULSETRACK_FIND(new_aubio_peakpicker);
  PULSETRACK_FIND(del_aubio_peakpicker);
  PULSETRACK_FIND(aubio_peakpicker_set_threshold);
  PULSETRACK_FIND(aubio_peakpicker_do);
  PULSETRACK_FIND(new_aubio_spectral_whitening);
  PULSETRACK_FIND(del_aubio_spectral_whitening);
  PULSETRACK_FIND(aubio_spectral_whitening_set_relax_time);
  PULSETRACK_FIND(aubio_spectral_whitening_set_floor);
  PULSETRACK_FIND(aubio_spectral_whitening_do);
  PULSETRACK_FIND(aubio_silence_detection);
  PULSETRACK_FIND(new_aubio_tempo);
  PULSETRACK_FIND(del_aubio_tempo);
  PULSETRACK_FIND(aubio_tempo_do);
  PULSETRACK_FIND(aubio_tempo_get_last_s);
#undef PULSETRACK_FIND
  return loaded;
}

}  // namespace

const AubioLibrary& Aubio() {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Open(); });
  if (!loaded.error.empty()) throw std::runtime_error(kCannotLoad + loaded.error);
  return loaded.functions;
}

}  // namespace engine::analysis
