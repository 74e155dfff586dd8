// Recycling lists on a real scroll area, driven by scripted drags: six item
// nodes 160 apart in a window four items tall, as the song list builds them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"
#include "ui/scroll/ScrollView.h"
#include "ui/scroll/SongScrollList.h"

namespace {

using engine::Node;
using engine::RectTransform;
using engine::ScriptedInput;

// Both the height of an item and the distance from one to the next, so items touch without a gap.
constexpr float kPadding = 160.0f;
// Two more than the four that fit in the window, which leaves spare nodes to move while the others
// stay in view.
constexpr int kNodes = 6;

// Builds a window with a ScrollRect, its content and six item nodes, but no list: each test
// creates its own through Build or directly. Drags then go through scripted input and real frames,
// and the list's refill callback records what it was asked to show in refills and bound, which
// tests compare with the nodes' actual positions.
class ScrollViewTest : public engine::testing::UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    window = AddBox("SongList", {360, 780}, {600, 640});
    scroll = window->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    // The content hangs from the window's top edge, so a positive y means scrolled up. The length
    // of 900 is a starting value that the list replaces with 1120 when it is built.
    content = AddRect(window, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 900});
    scroll->content.SetPath("Content");
    for (int k = 0; k < kNodes; ++k) {
      AddRect(content, "Item" + std::to_string(k), {0, 1}, {1, 1}, {0.5f, 1}, {0, -kPadding * k}, {0, kPadding});
    }
  }

  // The owner's callback: one bound index per node position, nodes beyond the data hidden.
  std::shared_ptr<ScrollView> Build(int songs) {
    // Must be set before Create, because the list already calls the callback while it is being
    // built and the callback reads this member.
    songCount = songs;
    return ScrollView::Create(window, kPadding, kNodes, songs, ScrollType::BottomToTop, [this](Node* c, int start) {
      ++refills;
      // Clearing to -1 on each refill makes positions that BindItems passes over visible, instead
      // of leaving the index of an earlier refill there.
      bound.assign(kNodes, -1);
      ScrollView::BindItems(c, start, songCount, [this](int k, Node*, int index) { bound[k] = index; });
    });
  }

  float ContentY() const { return content->GetComponent<RectTransform>()->anchoredPosition.y; }
  float ContentLength() const { return content->GetComponent<RectTransform>()->sizeDelta.y; }
  // At five steps a drag of 400 moves 80 per frame, half an item, so the list's limit of one node
  // per event does not hold it back.
  void DragUp(float distance, int steps = 5) { Drag({360, 600}, {360, 600 + distance}, steps); }
  void DragDown(float distance, int steps = 5) { Drag({360, 1000}, {360, 1000 - distance}, steps); }
  void Drag(glm::vec2 from, glm::vec2 to, int steps) {
    ScriptedInput::Press(from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      ScriptedInput::Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      Frame();
    }
    ScriptedInput::Release(to);
    Frame();
  }
  // Runs frames without input so that motion left over from a drag comes to rest before positions
  // are checked.
  void Settle(int frames = 240) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  // Node k sits k steps below the content's top and shows startIndex + k: the list's invariant.
  void ExpectInvariant(const ScrollView& list) const {
    for (int k = 0; k < kNodes; ++k) {
      Node* node = content->Child(k);
      // With startIndex 4, node 2 must sit at -160 * 6 = -960.
      EXPECT_FLOAT_EQ(node->GetComponent<RectTransform>()->anchoredPosition.y, -kPadding * (list.startIndex + k)) << k;
    }
    // The content grows by one step per moved node: at startIndex 4 it is 1120 + 640 = 1760 long.
    EXPECT_FLOAT_EQ(ContentLength(), list.initHeight + kPadding * list.startIndex);
  }

  Node* window = nullptr;
  Node* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  int songCount = 0;
  int refills = 0;
  std::vector<int> bound;
};

TEST_F(ScrollViewTest, ConstructionSizesTheContentAndFillsTheNodesOnceFromIndexZero) {
  auto list = Build(10);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(bound, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // 1120 is seven steps of 160, one more than the six nodes take up.
  EXPECT_FLOAT_EQ(list->initHeight, 1120.0f);
  EXPECT_FLOAT_EQ(ContentLength(), 1120.0f);
  // Not the number of songs but the highest start index: 10 songs less 6 nodes.
  EXPECT_EQ(list->totalCount, 4);
  Frame();
  EXPECT_EQ(refills, 1) << "nothing moves before the user scrolls";
}

TEST_F(ScrollViewTest, AsManySongsAsNodesNeverMovesANode) {
  auto list = Build(6);
  DragUp(700);
  Settle();
  // The whole 700 arrives in a single move, more than four item steps at once, to check that a
  // large jump does not get past the limit either.
  DragUp(700, 1);
  EXPECT_EQ(list->startIndex, 0);
  EXPECT_EQ(refills, 1);
  EXPECT_FLOAT_EQ(ContentLength(), 1120.0f);
  ExpectInvariant(*list);
}

TEST_F(ScrollViewTest, TenSongsReachIndexFourAndTheLastNodeNeverShowsTen) {
  auto list = Build(10);
  int highest = 0;
  // Eight drags of 400 add up to 3200, or 20 item steps, far more than the four moves the list may
  // make.
  for (int i = 0; i < 8; ++i) {
    DragUp(400);
    highest = std::max(highest, bound.back());
    EXPECT_LE(list->startIndex, 4);
  }
  Settle();
  EXPECT_EQ(list->startIndex, 4);
  EXPECT_EQ(bound, (std::vector<int>{4, 5, 6, 7, 8, 9}));
  // Start 4 plus node position 5: the last song was reached, and no drag ended with an index
  // beyond it.
  EXPECT_EQ(highest, 9);
  ExpectInvariant(*list);
}

TEST_F(ScrollViewTest, ScrollingBackToTheTopRestoresIndexZeroAndTheFirstLength) {
  auto list = Build(10);
  for (int i = 0; i < 4; ++i) DragUp(400);
  Settle();
  // Makes sure the list had really moved, or the return to 0 below would prove nothing.
  ASSERT_GT(list->startIndex, 1);
  for (int i = 0; i < 8; ++i) DragDown(400);
  Settle();
  EXPECT_EQ(list->startIndex, 0);
  EXPECT_FLOAT_EQ(ContentLength(), 1120.0f);
  EXPECT_EQ(bound, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ExpectInvariant(*list);
  // At the first length a gap before the first node moves nothing back.
  int before = refills;
  DragDown(300);
  EXPECT_EQ(refills, before);
}

TEST_F(ScrollViewTest, AFlingMovesOneNodePerEventAndTheRestFollowOnLaterEvents) {
  auto list = Build(20);
  std::vector<int> indexPerEvent;
  scroll->onValueChanged.AddListener([&](glm::vec2) { indexPerEvent.push_back(list->startIndex); });
  // One frame carries the content more than three item steps up.
  ScriptedInput::Press({360, 500});
  Frame();
  ScriptedInput::Move({360, 1100});
  Frame();
  // The press frame raised no event, so the jump of 600 reached the list as exactly one.
  ASSERT_EQ(indexPerEvent.size(), 1u);
  // The content is already more than 480 up, yet the index below is only 1: the distance does not
  // decide how many nodes one event moves.
  EXPECT_GT(ContentY(), 3 * kPadding);
  EXPECT_EQ(list->startIndex, 1);
  ScriptedInput::Release({360, 1100});
  Settle(60);
  // Guards the loop below, which would check almost nothing with too few events.
  ASSERT_GT(indexPerEvent.size(), 3u);
  for (std::size_t i = 1; i < indexPerEvent.size(); ++i) EXPECT_LE(std::abs(indexPerEvent[i] - indexPerEvent[i - 1]), 1) << i;
  EXPECT_GE(list->startIndex, 3);
  ExpectInvariant(*list);
}

TEST_F(ScrollViewTest, NodesBeyondTheSongsAreHiddenAndNeverBound) {
  auto list = Build(4);
  // The last two nodes keep the -1 from the reset, which shows that BindItems skipped them and did
  // not pass an index past the data.
  EXPECT_EQ(bound, (std::vector<int>{0, 1, 2, 3, -1, -1}));
  for (int k = 0; k < kNodes; ++k) EXPECT_EQ(content->Child(k)->ActiveSelf(), k < 4) << k;
  DragUp(600);
  Settle();
  EXPECT_EQ(list->startIndex, 0);
  EXPECT_EQ(bound, (std::vector<int>{0, 1, 2, 3, -1, -1}));
}

TEST_F(ScrollViewTest, TheSongScrollListMovesRuleForRuleLikeTheScrollView) {
  std::vector<int> starts;
  auto list = SongScrollList::Create(window, kPadding, kNodes, 10, ScrollType::BottomToTop,
                                     [&](Node*, int start) { starts.push_back(start); });
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 8; ++i) DragUp(400);
  Settle();
  // One call from construction and one per moved node, in order. A repeated or falling index would
  // mean a needless refill or a move back while the list came to rest.
  EXPECT_EQ(starts, (std::vector<int>{0, 1, 2, 3, 4}));
  ExpectInvariant(*list);
}

TEST_F(ScrollViewTest, AScrollAreaWithoutItemNodesBuildsNoList) {
  // The content node has items but no ScrollRect of its own, so it cannot serve as a scroll area.
  EXPECT_EQ(ScrollView::Create(content, kPadding, kNodes, 10, ScrollType::BottomToTop, nullptr), nullptr);
  for (Node* item : content->Children()) engine::World::Get().Destroy(item);
  // Here the ScrollRect is present but its content has lost its items. The null callback is enough
  // in both calls, as no list is built that would use it.
  EXPECT_EQ(ScrollView::Create(window, kPadding, kNodes, 10, ScrollType::BottomToTop, nullptr), nullptr);
}

}  // namespace
