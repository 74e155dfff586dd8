// The browser build has no onset detection (aubio is a desktop library):
// a detector cannot be made, and the analyses that need one fail with a
// text that says so.
#include "engine/analysis/OnsetDetector.h"

#include <stdexcept>

// The detector's tuning fields are the desktop's; nothing here reads them.
#pragma clang diagnostic ignored "-Wunused-private-field"

namespace engine {
namespace {
constexpr const char* kNoDetector = "onset detection is not available in the browser build";
}  // namespace

struct OnsetDetector::Aubio {};

OnsetDetector::OnsetDetector(const OnsetSettings& settings, int sampleRate) : settings_(settings), sampleRate_(sampleRate) {
  throw std::invalid_argument(kNoDetector);
}

OnsetDetector::~OnsetDetector() = default;

void OnsetDetector::Process(const float*, std::size_t, std::vector<double>&) { throw std::logic_error(kNoDetector); }

std::vector<float> MonoSamples(const AudioClip&, std::size_t, std::size_t) { throw std::runtime_error(kNoDetector); }

std::vector<double> DetectOnsetsIn(const AudioClip&, const OnsetSettings&, std::size_t, std::size_t, int,
                                   const std::atomic<bool>*) {
  throw std::runtime_error(kNoDetector);
}

int DefaultAnalysisThreads() { return 1; }

}  // namespace engine
