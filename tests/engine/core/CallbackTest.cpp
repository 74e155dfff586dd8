/*
 * Checks when two callbacks count as the same, and that removal from a list relies on that
 * identity. Object callbacks compare by target and method, lambdas by the callback they were
 * copied from.
 */
#include "engine/core/Callback.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Counter {
  int calls = 0;
  void Tick() { ++calls; }
  void Other() {}
};

int freeCalls = 0;
void FreeTick() { ++freeCalls; }

using engine::Callback;

TEST(Callback, SameTargetAndMethodCompareEqual) {
  Counter a, b;
  EXPECT_TRUE(Callback<>(&a, &Counter::Tick).SameAs(Callback<>(&a, &Counter::Tick)));
  EXPECT_FALSE(Callback<>(&a, &Counter::Tick).SameAs(Callback<>(&b, &Counter::Tick)));
  EXPECT_FALSE(Callback<>(&a, &Counter::Tick).SameAs(Callback<>(&a, &Counter::Other)));
  EXPECT_TRUE(Callback<>(&FreeTick).SameAs(Callback<>(&FreeTick)));
}

TEST(Callback, EachLambdaIsItsOwnIdentityButCopiesShareIt) {
  int hits = 0;
  // Both lambdas have the same text, yet each construction makes a new identity; only copying
  // carries it over.
  Callback<> first([&] { ++hits; });
  Callback<> second([&] { ++hits; });
  Callback<> copy = first;
  EXPECT_TRUE(copy.SameAs(first));
  EXPECT_FALSE(second.SameAs(first));
  copy();
  EXPECT_EQ(hits, 1);
}

TEST(Callback, RemoveLastSameRemovesOnlyTheLastMatchingEntry) {
  Counter a, b;
  // The order shows which entry went: removing the last match leaves a, b, while removing the
  // first would leave b, a.
  std::vector<Callback<>> list{{&a, &Counter::Tick}, {&b, &Counter::Tick}, {&a, &Counter::Tick}};
  EXPECT_TRUE(engine::RemoveLastSame(list, Callback<>(&a, &Counter::Tick)));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Target(), &a);
  EXPECT_EQ(list[1].Target(), &b);
  EXPECT_FALSE(engine::RemoveLastSame(list, Callback<>(&b, &Counter::Other)));
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
