/*
 * Answers within the call itself: initialization reports done at once, a load gets a null ad with
 * a no-fill error, and the inspector request gets an unavailable error.
 */
#include "engine/ads/AdNetwork.h"

#include "engine/ads/AdQueue.h"

namespace engine {

void NoAdNetwork::Initialize(std::function<void()> done) { done(); }

void NoAdNetwork::Load(AdFormat, const std::string&, const AdRequest&, std::shared_ptr<AdSink>, AdLoadDone done) {
  LoadAdError error;
  error.code = AdError::kCodeNoFill;
  error.message = kNoFill;
  done(nullptr, error);
}

void NoAdNetwork::OpenInspector(std::function<void(std::optional<AdError>)> done) {
  AdError error;
  error.code = AdError::kCodeUnavailable;
  error.message = kNoInspector;
  done(error);
}

}  // namespace engine
