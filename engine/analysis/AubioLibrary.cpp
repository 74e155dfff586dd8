// The peak picker is part of the interface aubio calls unstable; it has not
// changed within the 0.4 series the build is pinned to.
#define AUBIO_UNSTABLE 1
#include <aubio/aubio.h>

#include "engine/analysis/AubioLibrary.h"

#ifdef PULSETRACK_AUBIO_SONAME
#include <dlfcn.h>
#endif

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

#ifdef PULSETRACK_AUBIO_SONAME
template <typename F>
void Find(void* handle, const char* name, F& into, std::string& error) {
  into = reinterpret_cast<F>(::dlsym(handle, name));
  if (into == nullptr && error.empty()) error = std::string(name) + " is missing from " + PULSETRACK_AUBIO_SONAME;
}
#endif

#define PULSETRACK_AUBIO_FUNCTIONS(X)                                                                    \
  X(new_fvec) X(del_fvec) X(new_cvec) X(del_cvec) X(cvec_copy) X(new_aubio_pvoc) X(del_aubio_pvoc)        \
  X(aubio_pvoc_do) X(new_aubio_specdesc) X(del_aubio_specdesc) X(aubio_specdesc_do) X(new_aubio_peakpicker) \
  X(del_aubio_peakpicker) X(aubio_peakpicker_set_threshold) X(aubio_peakpicker_do)                         \
  X(new_aubio_spectral_whitening) X(del_aubio_spectral_whitening) X(aubio_spectral_whitening_set_relax_time) \
  X(aubio_spectral_whitening_set_floor) X(aubio_spectral_whitening_do) X(aubio_silence_detection)          \
  X(new_aubio_tempo) X(del_aubio_tempo) X(aubio_tempo_do) X(aubio_tempo_get_last_s)

#ifdef PULSETRACK_AUBIO_SONAME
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
#define PULSETRACK_FIND(name) Find(handle, #name, loaded.functions.name, loaded.error);
  PULSETRACK_AUBIO_FUNCTIONS(PULSETRACK_FIND)
#undef PULSETRACK_FIND
  return loaded;
}
#else
// Linked into the program (a static build for a phone): the library's own functions.
Loaded Open() {
  Loaded loaded;
#define PULSETRACK_TAKE(name) loaded.functions.name = &::name;
  PULSETRACK_AUBIO_FUNCTIONS(PULSETRACK_TAKE)
#undef PULSETRACK_TAKE
  return loaded;
}
#endif

}  // namespace

const AubioLibrary& Aubio() {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Open(); });
  if (!loaded.error.empty()) throw std::runtime_error(kCannotLoad + loaded.error);
  return loaded.functions;
}

}  // namespace engine::analysis
