#pragma once
// The values the advertising layer hands to the game: what kind of ad, the
// request, errors, paid values, rewards and the network's response details.
#include <cstdint>
#include <string>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

/// "banner", "interstitial", "rewarded" or "appopen".
const char* AdFormatName(AdFormat format);

/// What a load asks for. The default request asks for any ad of the unit.
struct AdRequest {
  /// Words describing the app's content, passed to the network.
  std::string keywords;
};

/// A failure of the ad layer: a code (one of the kCode values) and a text.
struct AdError {
  static constexpr int kCodeInternal = 0;
  static constexpr int kCodeInvalidRequest = 1;
  static constexpr int kCodeNetwork = 2;
  static constexpr int kCodeNoFill = 3;
  static constexpr int kCodeAlreadyShown = 4;
  static constexpr int kCodeNotReady = 5;
  static constexpr int kCodeAnotherShowing = 6;
  static constexpr int kCodeExpired = 7;
  static constexpr int kCodeUnavailable = 8;

  int code = kCodeInternal;
  std::string message;

  int GetCode() const { return code; }
  const std::string& GetMessage() const { return message; }
  /// The error as one line: the message (what the game logs after its own text).
  std::string ToString() const { return message; }
};

/// A failed load; the same shape as AdError.
struct LoadAdError : AdError {};

/// Money an ad earned: `value` in millionths of the currency unit.
struct AdValue {
  std::int64_t value = 0;
  /// ISO 4217 code, e.g. "USD".
  std::string currencyCode;
};

/// What a rewarded ad grants when it was watched to the end.
struct Reward {
  double amount = 0.0;
  std::string type;
};

/// Details of the response that filled an ad; empty for a network that gives none.
struct ResponseInfo {
  std::string responseId;
  /// The network (and advertiser) that served the ad.
  std::string adSource;

  /// "" when there are no details, otherwise a one-line description.
  std::string ToString() const;
};

/// The size of a banner, in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  /// The standard banner, 320 × 50.
  static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

}  // namespace engine
