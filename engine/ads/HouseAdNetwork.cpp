/*
 * Serves ads from the configured ad server: it fetches a unit's answer, picks one creative from
 * it, fetches that creative's picture, and hands the caller an ad object that draws itself and
 * reports to its sink. Load queues the work, request handlers fill or fail it, and Update answers
 * filled loads after their latency and discards finished ones. The network and its ads share one
 * state: the network owns it and an ad holds it weakly, so an ad that outlives the network can no
 * longer show. The state also names the full-screen ad that Update counts down.
 */
#include "engine/ads/HouseAdNetwork.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/ads/HouseAdView.h"
#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/OpenUrl.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

class HouseAd;

// Pixels of a creative's longer side at most (a full-screen picture is 600 × 900).
constexpr std::uint32_t kMaxCreativeSide = 2048;
// Seconds of silence after which an ad load fails (setting adLoadTimeoutSeconds):
// an ad server that never answers must not keep a load in flight for long.
constexpr double kDefaultLoadTimeoutSeconds = 10.0;

double LoadTimeoutSeconds() { return Settings::Get().Number("adLoadTimeoutSeconds", kDefaultLoadTimeoutSeconds); }

// Whether `bytes` are a PNG file whose header gives both sides at most kMaxCreativeSide.
bool PngSideFits(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes reach just past the height (8 signature, 4 length, 4 type, 4 width, 4 height), so the
  // reads below stay in bounds.
  if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) return false;
  auto side = [&](std::size_t at) {
    // Big-endian: the bytes 0, 0, 2, 88 give 2 * 256 + 88 = 600. Widening first keeps a high top
    // byte from shifting into an int's sign bit.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  // The first chunk is IHDR: width at byte 16, height at byte 20.
  const std::uint32_t width = side(16);
  const std::uint32_t height = side(20);
  return width > 0 && height > 0 && width <= kMaxCreativeSide && height <= kMaxCreativeSide;
}

// The id goes unescaped into the request path, so a slash, a question mark or two dots in a row
// would change which address is asked for.
bool IsSafeUnitId(const std::string& id) {
  return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.';
  }) && id.find("..") == std::string::npos;
}

// Leaves one slash between the parts: "ads//" and "x.png" give "ads/x.png".
std::string Join(std::string base, const std::string& path) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + path;
}

LoadAdError MakeError(int code, std::string message) {
  LoadAdError error;
  error.code = code;
  error.message = std::move(message);
  return error;
}

}  // namespace

struct HouseAdNetwork::State {
  // One load in flight. Request handlers keep a reference to it, so it lives behind a unique_ptr:
  // its address holds while the pending list grows or shifts.
  struct Pending {
    AdFormat format;
    std::string unitId;
    std::shared_ptr<AdSink> sink;
    AdLoadDone done;
    std::unique_ptr<WebRequest> response;
    std::unique_ptr<WebRequest> image;
    HouseCreative creative;
    double latency = 0.0;
    // The picture is decoded and only the latency is still to run; finished means the load was
    // failed or taken out for its answer.
    bool ready = false;
    bool finished = false;
  };
  std::string server;
  std::map<std::string, std::size_t> rotation;
  std::vector<std::unique_ptr<Pending>> pending;
  // Not owned. The ad clears it through End, which its destructor also reaches, so it does not
  // dangle.
  HouseAd* showing = nullptr;
  int nextResponse = 1;

  // Only marks the load: this runs inside a handler of a request the load owns, so erasing it here
  // would destroy that request mid-call. Update erases it later.
  void Fail(Pending& load, LoadAdError error) {
    load.finished = true;
    load.done(nullptr, std::move(error));
  }
  void OnResponse(Pending& load, WebRequest& request);
  void OnImage(Pending& load, WebRequest& request);
};

namespace {

class HouseAd : public NetworkAd {
public:
  using State = HouseAdNetwork::State;

  // Built when Update answers the load, so expiry counts from that moment, not from the request.
  HouseAd(std::shared_ptr<State> state, AdFormat format, HouseCreative creative, std::shared_ptr<AdSink> sink)
      : state_(state), format_(format), creative_(std::move(creative)), sink_(std::move(sink)),
        responseId_("house-" + std::to_string(state->nextResponse++)), loadedAt_(Clock::Main().RealTime()) {}
  ~HouseAd() override { Destroy(); }

  ResponseInfo Response() const override { return {responseId_, "house:" + creative_.advertiser}; }
  bool CanShow() const override { return !destroyed_ && !shown_ && !Expired() && !state_.expired(); }
  bool IsShowing() const override { return showing_; }

  // Must come before the first SetVisible(true): size and position are read only when the banner
  // is built.
  void Place(AdSize size, AdPosition position) override {
    size_ = size;
    position_ = position;
  }

  void SetVisible(bool visible) override {
    if (destroyed_) return;
    if (visible && !banner_) {
      banner_ = house::BuildBanner(creative_, size_, position_, [this] { Click(); });
    }
    if (Node* root = banner_.Get()) root->SetActive(visible);
    // Hiding and showing again reuses the banner and earns nothing more; the impression and
    // payment belong to its first appearance.
    if (visible && !impressed_) {
      impressed_ = true;
      sink_->Impression();
      sink_->Paid(creative_.paid);
    }
  }

  void Show() override {
    std::shared_ptr<State> state = state_.lock();
    if (destroyed_ || !state) return;
    // The refusals before shown_ is set do not use the ad up: one turned away because another is
    // showing can be tried again later.
    if (shown_) return Fail(AdError::kCodeAlreadyShown, HouseAdNetwork::kAlreadyShown);
    if (Expired()) return Fail(AdError::kCodeExpired, HouseAdNetwork::kExpired);
    if (state->showing != nullptr) return Fail(AdError::kCodeAnotherShowing, HouseAdNetwork::kAnotherShowing);
    // Set before the failure check, so a creative that fails to open counts as shown and a second
    // try reports that instead.
    shown_ = true;
    if (creative_.failsToOpen) return Fail(AdError::kCodeInternal, HouseAdNetwork::kCannotDisplay);
    showing_ = true;
    state->showing = this;
    secondsLeft_ = creative_.seconds;
    shownSeconds_ = 0.0;
    view_ = house::BuildFullScreen(creative_, format_, [this] { Click(); }, [this] { Close(); });
    sink_->Opened();
    sink_->Impression();
    sink_->Paid(creative_.paid);
  }

  /// Counts the showing ad down by `seconds` of real time.
  void Tick(double seconds) {
    if (!showing_) return;
    shownSeconds_ += seconds;
    // Clamping makes the test for exactly 0.0 below reliable: 0.3 left less a 0.5 tick gives 0.0,
    // not -0.2.
    secondsLeft_ = std::max(0.0, secondsLeft_ - seconds);
    house::ShowCountdown(view_, format_, secondsLeft_);
    if (secondsLeft_ == 0.0 && format_ == AdFormat::Rewarded && !rewarded_) {
      rewarded_ = true;
      sink_->EarnedReward(creative_.reward);
    }
  }

  // Takes down a showing ad without reporting it closed; calling it again finds nothing left to
  // end.
  void Destroy() override {
    destroyed_ = true;
    End();
    house::DestroyView(banner_);
  }

private:
  bool Expired() const {
    return format_ != AdFormat::Banner && Clock::Main().RealTime() - loadedAt_ > HouseAdNetwork::kExpirySeconds;
  }

  void Fail(int code, const char* text) {
    AdError error;
    error.code = code;
    error.message = text;
    sink_->FailedToOpen(error);
  }

  /// A tap in the ad's first second on screen was meant for the screen it
  /// covered (a double tap on the button that asked for it): it is no click.
  bool Settled() const { return !showing_ || shownSeconds_ >= HouseAdNetwork::kIgnoreTapsSeconds; }

  // A banner never sets showing_, so its taps count at once; a full-screen ad's count after the
  // first second.
  void Click() {
    if (!Settled()) return;
    sink_->Clicked();
    OpenUrl(creative_.url);
  }

  // The close button: only there once the countdown ended, except on a
  // rewarded ad, which may be closed at any time (and then grants nothing).
  void Close() {
    if (!showing_ || !Settled()) return;
    if (format_ != AdFormat::Rewarded && secondsLeft_ > 0.0) return;
    // The screen is given up before the close is reported, so code reacting to it finds no ad in
    // the way of the next.
    End();
    sink_->Closed();
  }

  void End() {
    showing_ = false;
    // Only the ad that holds the slot frees it: destroying an unshown ad leaves another one's
    // showing intact.
    if (std::shared_ptr<State> state = state_.lock(); state && state->showing == this) state->showing = nullptr;
    house::DestroyView(view_.root);
  }

  std::weak_ptr<State> state_;
  AdFormat format_;
  HouseCreative creative_;
  std::shared_ptr<AdSink> sink_;
  std::string responseId_;
  double loadedAt_;
  AdSize size_;
  AdPosition position_ = AdPosition::Bottom;
  Handle<Node> banner_;
  house::FullScreenView view_;
  double secondsLeft_ = 0.0;
  double shownSeconds_ = 0.0;
  bool shown_ = false;
  bool showing_ = false;
  bool destroyed_ = false;
  bool impressed_ = false;
  bool rewarded_ = false;
};

}  // namespace

void HouseAdNetwork::State::OnResponse(Pending& load, WebRequest& request) {
  if (request.HasError()) return Fail(load, MakeError(AdError::kCodeNetwork, kNetworkError + request.Error()));
  HouseResponse response;
  // The parser throws on a malformed answer; catching here turns that into a failed load rather
  // than an exception leaving the request's handler.
  try {
    response = ParseHouseResponse(request.Text());
  } catch (const std::exception& e) {
    return Fail(load, MakeError(AdError::kCodeInternal, kBadResponse + std::string(e.what())));
  }
  std::vector<HouseCreative>& ads = response.ads;
  load.latency = response.latencySeconds;
  if (ads.empty()) return Fail(load, MakeError(AdError::kCodeNoFill, NoAdNetwork::kNoFill));
  // A unit's count starts at 0 and keeps rising: with three ads, loads take 0, 1, 2, then 3 % 3 =
  // 0. It advances before the picture arrives, so a broken creative does not hold up the rotation.
  std::size_t& next = rotation[load.unitId];
  load.creative = ads[next % ads.size()];
  ++next;
  // Kept apart from the response request, whose handler is still running and must not be destroyed
  // by this assignment.
  load.image = WebRequest::Get(Join(server, load.creative.image), WebRequestKind::Bytes, LoadTimeoutSeconds());
  load.image->OnDone([this, &load](WebRequest& image) { OnImage(load, image); });
}

void HouseAdNetwork::State::OnImage(Pending& load, WebRequest& request) {
  std::optional<PixelImage> pixels;
  if (!request.HasError() && request.Bytes().size() <= kMaxHouseCreativeBytes) {
    const std::vector<std::uint8_t>& bytes = request.Bytes();
    // The size is read from the header first: a small file may claim a huge picture.
    if (PngSideFits(bytes)) {
      pixels = DecodePng(std::string(bytes.begin(), bytes.end()));
    }
  }
  // A failed request, an oversized file, a refused header and a failed decode all end here with
  // the same error.
  if (!pixels) return Fail(load, MakeError(AdError::kCodeInternal, kBadCreative + load.creative.image));
  load.creative.sprite = Sprite::Whole(Texture::FromImage(*pixels), load.creative.id);
  // The caller is not answered here; Update does that once the latency has passed.
  load.ready = true;
}

HouseAdNetwork::HouseAdNetwork() : state_(std::make_shared<State>()) {}

HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::Initialize(std::function<void()> done) { done(); }

void HouseAdNetwork::Load(AdFormat format, const std::string& unitId, const AdRequest&, std::shared_ptr<AdSink> sink,
                          AdLoadDone done) {
  state_->server = Settings::Get().String("adServer");
  // Refused loads call done before Load returns and leave nothing pending.
  if (state_->server.empty()) return done(nullptr, MakeError(AdError::kCodeInvalidRequest, kNoServer));
  if (!IsSafeUnitId(unitId)) return done(nullptr, MakeError(AdError::kCodeInvalidRequest, kInvalidUnit + unitId));
  auto load = std::make_unique<State::Pending>();
  load->format = format;
  load->unitId = unitId;
  load->sink = std::move(sink);
  load->done = std::move(done);
  load->response =
      WebRequest::Get(Join(state_->server, "units/" + unitId + ".json"), WebRequestKind::Text, LoadTimeoutSeconds());
  // A raw pointer, because the state owns the load, which owns the request holding this handler; a
  // shared_ptr captured here would form a cycle.
  State* state = state_.get();
  State::Pending& pending = *load;
  load->response->OnDone([state, &pending](WebRequest& request) { state->OnResponse(pending, request); });
  state_->pending.push_back(std::move(load));
}

void HouseAdNetwork::OpenInspector(std::function<void(std::optional<AdError>)> done) {
  AdError error;
  error.code = AdError::kCodeUnavailable;
  error.message = kNoInspector;
  done(error);
}

bool HouseAdNetwork::CoversScreen() const { return state_->showing != nullptr; }

void HouseAdNetwork::Update(float unscaledSeconds) {
  if (state_->showing != nullptr) static_cast<HouseAd*>(state_->showing)->Tick(unscaledSeconds);
  // Filled loads are answered once their latency passed; finished ones are
  // dropped here, outside their requests' handlers.
  std::vector<std::unique_ptr<State::Pending>> due;
  for (auto it = state_->pending.begin(); it != state_->pending.end();) {
    State::Pending& load = **it;
    if (load.ready && !load.finished) {
      // Latency runs from the picture's arrival: 0.5 s with 0.2 s frames leaves 0.3, 0.1, then
      // -0.1, so the third update answers.
      load.latency -= unscaledSeconds;
      if (load.latency <= 0.0) {
        load.finished = true;
        // Moved out before any callback runs: done may call Load, which appends to pending and
        // would invalidate the iterator of this loop.
        due.push_back(std::move(*it));
        it = state_->pending.erase(it);
        continue;
      }
    }
    if (load.finished) {
      it = state_->pending.erase(it);
      continue;
    }
    ++it;
  }
  for (std::unique_ptr<State::Pending>& load : due) {
    load->done(std::make_unique<HouseAd>(state_, load->format, std::move(load->creative), load->sink), std::nullopt);
  }
}

}  // namespace engine
