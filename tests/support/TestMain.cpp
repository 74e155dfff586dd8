// The test binary's entry. Every test case runs on engine services and game
// managers of its own, built before its fixture and torn down after it, so
// that the cases of one file (or of the whole tree) can share a process.
// `--tests-of=FILE` runs only the cases defined in FILE (a path under tests/).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManagers.h"
#include "engine/app/Services.h"

namespace {

class FreshServicesPerTest : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override {
    services_ = std::make_unique<engine::Services>();
    managers_ = std::make_unique<GameManagers>();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    managers_.reset();
    services_.reset();
  }

private:
  std::unique_ptr<engine::Services> services_;
  std::unique_ptr<GameManagers> managers_;
};

constexpr std::string_view kTestsOf = "--tests-of=";

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The filter naming every case defined in `file`; empty when none is.
std::string FilterForFile(const std::string& file) {
  const std::string suffix = "/" + file;
  std::string filter;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(t);
      if (info.file() == nullptr || !EndsWith(info.file(), suffix)) continue;
      if (!filter.empty()) filter += ':';
      filter += std::string(suite.name()) + "." + info.name();
    }
  }
  return filter;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  std::string file;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, kTestsOf.size()) == kTestsOf) {
      file = std::string(arg.substr(kTestsOf.size()));
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  ::testing::InitGoogleTest(&count, args.data());
  if (!file.empty()) {
    const std::string filter = FilterForFile(file);
    // A file CTest runs always defines cases: finding none is a fault of the run, not a pass.
    if (filter.empty()) {
      std::fprintf(stderr, "no test cases are defined in %s\n", file.c_str());
      return 1;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshServicesPerTest);
  return RUN_ALL_TESTS();
}
