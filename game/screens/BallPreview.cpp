/*
 * Keeps one unowned pointer; its registrant must clear it before destroying the ball.
 */
#include "screens/BallPreview.h"

namespace {
BallPreview* current = nullptr;
}  // namespace

BallPreview* BallPreview::Current() { return current; }

void BallPreview::SetCurrent(BallPreview* preview) { current = preview; }
