#include "core/Singleton.h"

#include <gtest/gtest.h>

namespace {

class ReentrantManager : public Singleton<ReentrantManager> {
public:
  static inline int constructed = 0;
  ReentrantManager* seenFromInit = nullptr;
  bool initDone = false;
  void Dispose() override {}

protected:
  void Init() override {
    Singleton::Init();
    // A manager that reaches for itself while setting up gets the same,
    // partly initialised object.
    seenFromInit = &ReentrantManager::Instance();
    initDone = true;
  }

private:
  friend class Singleton<ReentrantManager>;
  ReentrantManager() { ++constructed; }
};

TEST(Singleton, InstanceInsideInitReturnsTheObjectBeingInitialised) {
  ReentrantManager& manager = ReentrantManager::Instance();
  EXPECT_EQ(manager.seenFromInit, &manager);
  EXPECT_TRUE(manager.initDone);
  EXPECT_EQ(&ReentrantManager::Instance(), &manager);
  EXPECT_EQ(ReentrantManager::constructed, 1);
}

}  // namespace
