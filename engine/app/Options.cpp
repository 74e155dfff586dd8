#include "engine/app/Options.h"

#include <charconv>
#include <stdexcept>

namespace engine {
namespace {

template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(flag + " needs a number, got \"" + text + "\"");
  }
  return value;
}

}  // namespace

const char* UsageText() {
  return "usage: pulsetrack [--headless] [--seconds S] [--fps N] [--seed N] [--data-dir DIR]\n"
         "                  [--set key=value ...] [--view RESOURCE] [--screenshot FILE]\n";
}

AppOptions ParseOptions(const std::vector<std::string>& args) {
  AppOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--seconds") {
      double seconds = ParseNumber<double>(arg, value());
      if (!(seconds >= 0.0)) throw std::invalid_argument("--seconds must not be negative");
      options.seconds = seconds;
    } else if (arg == "--fps") {
      options.fps = ParseNumber<int>(arg, value());
      if (options.fps < 1 || options.fps > 1000) throw std::invalid_argument("--fps must be between 1 and 1000");
    } else if (arg == "--seed") {
      options.seed = ParseNumber<std::uint32_t>(arg, value());
    } else if (arg == "--data-dir") {
      options.dataDir = std::filesystem::path(value());
    } else if (arg == "--set") {
      const std::string& pair = value();
      std::size_t eq = pair.find('=');
      if (eq == std::string::npos || eq == 0) throw std::invalid_argument("--set needs key=value, got \"" + pair + "\"");
      options.settings[pair.substr(0, eq)] = pair.substr(eq + 1);
    } else if (arg == "--view") {
      options.view = value();
    } else if (arg == "--screenshot") {
      options.screenshot = std::filesystem::path(value());
    } else {
      throw std::invalid_argument("unknown argument \"" + arg + "\"");
    }
  }
  return options;
}

}  // namespace engine
