// The game's pointer listener on the engine's UI: the events a press, a drag
// and a release give, a hold that swallows presses, one listener per node.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventTriggerListener.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

class EventTriggerListenerSequence : public UiFixture {
protected:
  /// A full-screen area whose listener writes every event it gets into `events`.
  void ListenOnScreen() {
    auto* listener = EventTriggerListener::Get(AddBox("Mask", {360, 780}, {720, 1560}));
    events.clear();
    listener->OnEventPointerDown = [](PointerEventData&) { events.push_back("down"); };
    listener->OnEventPointClick = [](PointerEventData&) { events.push_back("click"); };
    listener->OnEventBeginDrag = [](PointerEventData&) { events.push_back("begin"); };
    listener->OnEventDrag = [](PointerEventData& d) { events.push_back("drag " + std::to_string(int(d.delta.x))); };
    listener->OnEventEndDrag = [](PointerEventData&) { events.push_back("end"); };
  }
  static inline std::vector<std::string> events;
};

TEST_F(EventTriggerListenerSequence, PressDragReleaseGivesDownBeginDragsClickEnd) {
  ListenOnScreen();

  ScriptedInput::Press({300, 700});
  Frame();
  ScriptedInput::Move({305, 700});  // under the drag threshold
  Frame();
  ScriptedInput::Move({320, 700});
  Frame();
  ScriptedInput::Move({340, 700});
  Frame();
  ScriptedInput::Release({340, 700});
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"down", "begin", "drag 15", "drag 20", "click", "end"}));
}

TEST_F(EventTriggerListenerSequence, AHoldSwallowsNewPressesAndEndsAPressInProgressWithoutItsClick) {
  ListenOnScreen();

  // A screen changed while the finger was down: the release is no click.
  ScriptedInput::Press({300, 700});
  Frame();
  EventSystem::Get().HoldPresses(0.2f);
  ScriptedInput::Release({300, 700});
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"down"}));

  // A tap 80 ms into the hold reaches nothing at all.
  events.clear();
  Frame(0.08);
  EXPECT_FALSE(EventSystem::Get().AcceptsPresses());
  ScriptedInput::Tap({300, 700});
  Frame();
  EXPECT_TRUE(events.empty());
  // Once the hold is over taps are clicks again.
  Frame(0.1);
  EXPECT_TRUE(EventSystem::Get().AcceptsPresses());
  ScriptedInput::Tap({300, 700});
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"down", "click"}));
}

TEST_F(EventTriggerListenerSequence, GetReturnsTheListenerAlreadyOnTheNode) {
  Node* disc = AddBox("SongCD", {100, 100}, {50, 50});
  auto* first = EventTriggerListener::Get(disc);
  EXPECT_EQ(EventTriggerListener::Get(disc), first);
  int components = 0;
  for (const auto& c : disc->Components()) components += dynamic_cast<EventTriggerListener*>(c.get()) != nullptr;
  EXPECT_EQ(components, 1);
}

TEST_F(EventTriggerListenerSequence, ATapIsAClickWithoutADrag) {
  Node* area = AddBox("Mask", {360, 780}, {200, 200});
  static int clicks = 0, drags = 0;
  clicks = drags = 0;
  auto* listener = EventTriggerListener::Get(area);
  listener->OnEventPointClick = [](PointerEventData&) { ++clicks; };
  listener->OnEventBeginDrag = [](PointerEventData&) { ++drags; };
  ASSERT_TRUE(ScriptedInput::TapNode("Mask"));
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(drags, 0);
  // Released outside the element: no click.
  ScriptedInput::Press({360, 780});
  Frame();
  ScriptedInput::Release({700, 100});
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventTriggerListenerSequence, APressDraggedOntoAnotherNodeAndReleasedThereIsNoClick) {
  Node* from = AddBox("From", {200, 780}, {100, 100});
  AddBox("To", {520, 780}, {100, 100});
  static int clicks = 0, ends = 0;
  clicks = ends = 0;
  auto* listener = EventTriggerListener::Get(from);
  listener->OnEventPointClick = [](PointerEventData&) { ++clicks; };
  listener->OnEventEndDrag = [](PointerEventData&) { ++ends; };
  ASSERT_TRUE(ScriptedInput::PressNode("From"));
  Frame();
  ASSERT_TRUE(ScriptedInput::MoveToNode("To"));
  Frame();
  ASSERT_TRUE(ScriptedInput::ReleaseNode("To"));
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(ScriptedInput::MoveToNode("Nowhere"));
}

}  // namespace
}  // namespace engine::testing
