/*
 * Checks that an exception of any type thrown by a callback is caught at the point that dispatched
 * it, logged as one line, and kept from reaching unrelated work. The guard is tested first by
 * itself, then through UI events, timers and web requests.
 */
#include "engine/core/DispatchGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "engine/timer/TimerService.h"
#include "engine/ui/UiEvent.h"

namespace {

TEST(DispatchGuard, CatchesAnythingAndLogsOneLineNamingThePoint) {
  engine::CaptureSink log;
  int built = 0;
  auto lazyName = [&] {
    ++built;
    return std::string("Update of Spinner");
  };
  EXPECT_TRUE(engine::GuardDispatch(lazyName, [] {}));
  EXPECT_EQ(built, 0) << "the name is built only for a failure";
  EXPECT_FALSE(engine::GuardDispatch(lazyName, [] { throw std::runtime_error("boom"); }));
  // An int carries no message, so the log can only say "unknown exception".
  EXPECT_FALSE(engine::GuardDispatch("timer callback", [] { throw 7; }));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Update of Spinner failed: boom",
                                                    "timer callback failed: unknown exception"}));
}

// Throws of things that are not std::exception used to escape some dispatch
// points; every one now logs and ends only its own dispatch.
TEST(DispatchGuard, AThrowOfAnyKindEndsOnlyItsDispatch) {
  engine::CaptureSink log;
  std::vector<std::string> ran;

  engine::UiEvent<> click;
  click.AddListener(engine::Callback<>([&] { throw 1; }));
  click.AddListener(engine::Callback<>([&] { ran.push_back("second listener"); }));
  click.Invoke();

  // Each timer is a dispatch of its own. With no delay both are due in the single Step below,
  // where the first one's throw must not stop the second.
  engine::TimerService::Get().Start(0.0f, [] { throw 2; });
  engine::TimerService::Get().Start(0.0f, [&] { ran.push_back("next timer"); });
  engine::TimerService::Get().Step(0.1f, 0.1f);

  // The process id keeps test runs going on at the same time from sharing the file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("dispatch-" + std::to_string(::getpid()));
  std::ofstream(file) << "x";
  auto failing = engine::WebRequest::Get(file.string(), engine::WebRequestKind::Text);
  failing->OnDone([](engine::WebRequest&) { throw 3; });
  auto next = engine::WebRequest::Get(file.string(), engine::WebRequestKind::Text);
  next->OnDone([&](engine::WebRequest&) { ran.push_back("next request"); });
  // The handlers run in here, so the file may be removed only afterwards.
  engine::WebRequests::Get().PollUntilIdle(20);
  std::filesystem::remove(file);

  // "second listener" is missing on purpose: one Invoke is one dispatch, and a throw ends the rest
  // of it.
  EXPECT_EQ(ran, (std::vector<std::string>{"next timer", "next request"}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"a UI listener failed: unknown exception",
                                                    "timer callback failed: unknown exception",
                                                    "a web request handler failed: unknown exception"}));
}

}  // namespace
