#pragma once
// ptool draw: the drawing board in a window.
#include <string>
#include <vector>

/// draw [--offscreen] [--frames N]: opens the board; Space saves "1.png" in the
/// install data folder; closing the window (or N frames) ends it.
void DrawCommand(const std::vector<std::string>& args);
