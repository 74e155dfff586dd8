/*
 * Checks that both singleton bases hand out one object, even to code that asks for it from inside
 * its own Init. The test managers keep the pointer Instance() returned during Init and count
 * constructions or Init runs, so a second object would show as a different pointer or a higher
 * count. The counters are static and last for the whole process, so a count of 1 holds while no
 * earlier code has set up the same manager.
 */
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
    // Set last, so true means the nested Instance() call returned and Init ran to its end.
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

#include "core/MonoSingleton.h"

namespace {

class FrameManager : public MonoSingleton<FrameManager> {
public:
  // The first test below finds the created node in the world by this same text.
  static std::string ClassName() { return "FrameManager"; }
  static inline int inits = 0;
  FrameManager* seenFromInit = nullptr;

protected:
  void Init() override {
    ++inits;
    seenFromInit = FrameManager::Instance();
  }
};

TEST(SingletonMono, CreatesItsNodeOnceAndIsStoredBeforeInit) {
  FrameManager* manager = FrameManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->seenFromInit, manager);
  EXPECT_EQ(FrameManager::Instance(), manager);
  EXPECT_EQ(FrameManager::inits, 1);
  engine::Node* node = engine::World::Get().Find("FrameManager");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(engine::World::Get().IsKeptAlive(node));
}

TEST(SingletonMono, FindsAComponentAlreadyInTheScene) {
  engine::Node* authored = engine::World::Get().CreateNode("Authored");
  FrameManager* placed = authored->AddComponent<FrameManager>();
  EXPECT_EQ(FrameManager::Instance(), placed);
  // No node carries the class name, so Instance() took the placed component and made no node of
  // its own.
  EXPECT_EQ(engine::World::Get().Find("FrameManager"), nullptr);
}

}  // namespace
