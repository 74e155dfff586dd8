#pragma once
// The ball the skin screens try skins on. The ball belongs to the run's
// player manager in gameplay, above the screens; the start-up registers it
// here. With none registered the screens show no preview.
class BallPreview {
public:
  /// Shows the ball of skin `id` on the track; `isJump` makes it hop in place
  /// (the skin screen's preview) instead of standing still (the HUD's strip).
  virtual void ShowPlayerByID(int id, bool isJump) = 0;
  /// Puts the ball of skin `inUse` back on the track when another skin is on
  /// show; nothing when no preview has been shown yet.
  virtual void ShowPlayerInUse(int inUse) = 0;

  /// The registered ball, or nullptr.
  static BallPreview* Current();
  /// Registers `preview` (nullptr: none).
  static void SetCurrent(BallPreview* preview);

protected:
  ~BallPreview() = default;
};
