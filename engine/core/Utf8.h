#pragma once
// UTF-8 decoding for text that comes from outside bytes (tables, profiles,
// layouts): one reading of well-formed sequences for the renderer and the
// game's readers. Overlong forms, surrogates and values past U+10FFFF are not
// well formed.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Length (1 to 4) of the well-formed sequence that starts at byte `i` of
/// `text`, or 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

/// The code points of UTF-8 text; a byte that starts no well-formed sequence
/// gives U+FFFD and decoding goes on at the next byte.
std::u32string DecodeUtf8(std::string_view text);

/// `bytes` with every byte that does not belong to a well-formed UTF-8
/// sequence replaced by U+FFFD, so the text can always be printed and stored.
std::string ValidUtf8(std::string_view bytes);

}  // namespace engine
