#pragma once
// HTML colour texts: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and the named
// colours red, cyan, blue, darkblue, lightblue, purple, yellow, lime,
// fuchsia, white, silver, grey, gray, black, orange, brown, maroon, green,
// olive, navy, teal, aqua, magenta.
#include <string>

#include "engine/render/Color.h"

/// Parses `text` into `color` (RGBA in 0–1). On failure returns false and
/// sets `color` to all zeros.
bool TryParseHtmlString(const std::string& text, engine::Color& color);
