#pragma once
// Authored JSON (prefabs, scenes, atlases) is read into ints and floats by
// many components; a number that no such field can hold (1e300, a 64-bit
// integer) would make that conversion undefined. Such numbers are taken out
// once, where the file is read, so every reader after sees only numbers that fit.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// The largest magnitude an authored number may have: well inside int and float.
inline constexpr double kMaxAuthoredNumber = 1.0e9;

/// Removes every number of `json` whose magnitude exceeds kMaxAuthoredNumber
/// (or that is not finite): an object's key is erased, so its reader's default
/// applies; an array's element becomes 0. Returns the JSON pointers of what
/// was removed ("/children/0/position/1").
std::vector<std::string> RemoveNumbersOutOfRange(nlohmann::json& json);

}  // namespace engine
