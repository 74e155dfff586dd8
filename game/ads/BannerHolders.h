#pragma once
// Which open screens want the banner. A screen that asks for it is counted
// until the same screen lets it go, so two screens over each other each keep
// it up; a hide from a screen that never asked (a full screen that opened
// over the others, such as the song list or the in-game screen) lets it go
// for everyone.
#include <algorithm>
#include <vector>

class BannerHolders {
public:
  /// `screen` identifies the caller (nullptr for callers that do not say:
  /// their shows and hides pair up by count).
  void Set(bool wanted, const void* screen) {
    if (wanted) {
      holders_.push_back(screen);
      return;
    }
    auto it = std::find(holders_.begin(), holders_.end(), screen);
    if (it != holders_.end()) {
      holders_.erase(it);
    } else {
      holders_.clear();
    }
  }
  bool Wanted() const { return !holders_.empty(); }

private:
  std::vector<const void*> holders_;
};
