#pragma once
// UTF-8 checking for text that comes from outside bytes.
#include <string>
#include <string_view>

/// `bytes` with every byte that does not belong to a well-formed UTF-8
/// sequence replaced by U+FFFD, so the text can always be printed and stored.
std::string ValidUtf8(std::string_view bytes);
