// The game's entry: parse the command line, boot the engine, run the frame loop.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "gameplay/RunFlags.h"
#include "startup/GameComponents.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(engine::UsageText().c_str(), stdout);
      return 0;
    }
  }
  engine::AppOptions options;
  try {
    options = engine::ParseOptions(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pulsetrack: %s\n%s", e.what(), engine::UsageText().c_str());
    return 2;
  }
  try {
    RunFlags::Prepare(options);
  } catch (const std::exception& e) {
    // The flags were right; what they name is not (a chart's file:line says what): no usage text.
    std::fprintf(stderr, "pulsetrack: %s\n", e.what());
    return 2;
  }
  engine::App app(std::move(options), RegisterGameComponents);
  if (!app.Boot()) return 1;
  return app.Run();
}
