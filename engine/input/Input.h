#pragma once
// Pointer, touch and key state for the current frame. Positions are screen
// pixels from the bottom-left corner. On desktop the left mouse button is a
// touch (finger 0) while held, so code written for one finger works with a
// mouse; real touch events are used where the platform sends them.
// Events (from the platform or injected by scripts) are applied at the start
// of a frame, so every part of the frame sees the same state.
#include <optional>
#include <deque>
#include <set>
#include <vector>

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine {

using KeyCode = int;
constexpr KeyCode kKeySpace = ' ';
constexpr KeyCode kKeyEscape = 27;
constexpr KeyCode kKeyReturn = 13;
constexpr KeyCode kKeyBackspace = 8;
/// A phone's back key (SDL's AC Back key code).
constexpr KeyCode kKeyBack = 0x4000010E;

/// Platform fingers get touch ids from here up, clear of the mouse's (0).
constexpr int kFingerIdBase = 1;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  /// Movement since the previous frame, pixels.
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

/// One event of the input stream (platform or scripted).
struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp };
  Kind kind;
  glm::vec2 position{0.0f};
  int id = 0;
};

class Services;

class Input {
public:
  static Input& Get();

  // --- the frame loop -------------------------------------------------------
  /// Starts a frame: forgets last frame's presses and releases, then applies
  /// the events queued since (scripted ones included).
  void BeginFrame();
  /// Reads the platform's events into this frame's state (when a window
  /// exists). Returns false when the user asked to quit (window closed).
  bool PollPlatformEvents();
  /// Whether the application went to the background (true) or came back
  /// (false) since the last call; empty when neither happened.
  std::optional<bool> TakePauseChange() {
    std::optional<bool> change = pauseChange_;
    pauseChange_.reset();
    return change;
  }
  /// Applies one SDL event now. `windowHeight` turns SDL's top-down y into bottom-up.
  void HandleSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight);
  /// The page or window went to the background (hidden) or came back: the
  /// pause change the next TakePauseChange reports (platform backends).
  void SetHidden(bool hidden);
  /// Queues an event for the next BeginFrame.
  void Queue(const InputEvent& event) { queued_.push_back(event); }
  /// Forgets all state and queued events.
  void Reset();

  // --- queries --------------------------------------------------------------
  /// Button 0 is the left (primary) button.
  bool GetMouseButton(int button) const { return button == 0 && PointerHeld(); }
  bool GetMouseButtonDown(int button) const { return button == 0 && PointerDown(); }
  bool GetMouseButtonUp(int button) const { return button == 0 && PointerUp(); }
  glm::vec2 MousePosition() const { return position_; }
  /// Fingers on the screen this frame (a held mouse counts as one).
  int TouchCount() const { return covered_ ? 0 : static_cast<int>(touches_.size()); }
  Touch GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  bool GetKey(KeyCode key) const { return keysHeld_.contains(key); }
  bool GetKeyDown(KeyCode key) const { return keysDown_.contains(key); }
  bool GetKeyUp(KeyCode key) const { return keysUp_.contains(key); }

  /// The primary pointer: the first finger, or the mouse.
  bool PointerHeld() const { return held_ && !covered_; }
  bool PointerDown() const { return down_ && !covered_; }
  bool PointerUp() const { return up_ && !covered_; }

  /// While the screen is covered (a full-screen ad is up), the queries above
  /// read as if no finger touched it: the touches belong to the cover, whose
  /// UI still gets them through the Ui* queries below.
  void SetCovered(bool covered) { covered_ = covered; }
  bool Covered() const { return covered_; }
  /// The primary pointer whether or not the screen is covered (UI dispatch).
  bool UiPointerDown() const { return down_; }
  bool UiPointerUp() const { return up_; }
  glm::vec2 PointerPosition() const { return position_; }
  /// Where the pointer was pressed this frame (a press and release in one frame keep both).
  glm::vec2 PointerDownPosition() const { return downPosition_; }

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  Input() = default;
  void Apply(const InputEvent& event);
  void PrimaryDown(glm::vec2 position);
  void PrimaryMove(glm::vec2 position);
  void PrimaryUp(glm::vec2 position);

  std::deque<InputEvent> queued_;
  std::vector<Touch> touches_;
  bool held_ = false, down_ = false, up_ = false;
  int primaryFinger_ = -1;
  glm::vec2 position_{0.0f};
  glm::vec2 downPosition_{0.0f};
  std::set<KeyCode> keysHeld_, keysDown_, keysUp_;
  std::optional<bool> pauseChange_;
  bool minimised_ = false, unfocused_ = false;
  bool covered_ = false;
  // The page's listeners are set (browser).
  bool listening_ = false;
};

}  // namespace engine
