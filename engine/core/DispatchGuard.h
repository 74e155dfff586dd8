#pragma once
// The one guard under which every dispatch point calls game code: update
// hooks, tween and timer callbacks, UI events, message delivery and request
// handlers. Whatever the code throws is caught and logged as one error line,
// "<point> failed: <text>" ("unknown exception" for a throw of something that
// is not a std::exception), and the guard tells the dispatch point, which
// then ends that dispatch. A failing callback never ends the program.
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

inline constexpr std::string_view kDispatchFailed = " failed: ";
inline constexpr std::string_view kUnknownException = "unknown exception";

/// Logs the failure of `point` in the guard's format.
void LogDispatchFailure(std::string_view point, std::string_view what);

/// Calls `call()`; true when it returned, false when it threw (logged).
/// `point` names the dispatch point: text, or a callable that gives the
/// text, built only when there is a failure to log.
template <class Point, class F>
bool GuardDispatch(const Point& point, F&& call) noexcept {
  auto name = [&]() -> std::string {
    if constexpr (std::is_invocable_v<const Point&>) {
      return std::string(point());
    } else {
      return std::string(std::string_view(point));
    }
  };
  try {
    std::forward<F>(call)();
    return true;
  } catch (const std::exception& e) {
    LogDispatchFailure(name(), e.what());
  } catch (...) {
    LogDispatchFailure(name(), kUnknownException);
  }
  return false;
}

}  // namespace engine
