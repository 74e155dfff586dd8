/*
 * Reduces the taps to one delay by taking medians, which a few stray taps hardly move.
 */
#include "screens/calibration/TapCalibration.h"

#include <algorithm>
#include <cmath>

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return 0.5 * (values[middle - 1] + values[middle]);
}

double TapCalibration::TapError(double clockSeconds) {
  // A tap at 1.23 s belongs to the click at 1.0 and gives +0.23; one at 1.30 s belongs to 1.5 and
  // gives -0.20.
  return clockSeconds - std::round(clockSeconds / kBeatSeconds) * kBeatSeconds;
}

void TapCalibration::AddTap(double clockSeconds) {
  if (Done() || !std::isfinite(clockSeconds)) return;
  errors_.push_back(TapError(clockSeconds));
}

std::vector<double> TapCalibration::KeptErrors() const {
  if (Taps() <= kPracticeTaps) return {};
  std::vector<double> counted(errors_.begin() + kPracticeTaps, errors_.end());
  const double median = Median(counted);
  // With a median of 0.03 s, errors from -0.12 to 0.18 stay. The median is not taken again between
  // removals, so their order does not matter.
  std::erase_if(counted, [median](double error) { return std::abs(error - median) > kOutlierSeconds; });
  return counted;
}

std::optional<double> TapCalibration::Delay() const {
  if (!Done()) return std::nullopt;
  std::vector<double> kept = KeptErrors();
  if (static_cast<int>(kept.size()) < kMinKeptTaps) return std::nullopt;
  return Median(std::move(kept));
}
