#pragma once
// Runs one of the build's programs (pulsetrack, ptool) as a person would from a
// shell, without a shell: arguments are passed as they are.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  /// The exit status, or -1 when the program did not exit by itself (a signal).
  int status = -1;
  std::string out;
  std::string err;
};

/// The build's program `name` (beside the test binary).
std::filesystem::path BuildProgram(const std::string& name);
/// Runs `program` with `args` in `workingDir` (the current one when empty) and
/// waits for it; stdin is /dev/null. With `interruptAfterSeconds` > 0 the
/// program gets SIGINT once that much real time has passed.
ProgramResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workingDir = {}, double interruptAfterSeconds = 0.0);

}  // namespace testing_support
