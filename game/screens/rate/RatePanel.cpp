/*
 * Shows five tappable stars and sends the player to the store page on submit. Init collects the
 * star buttons into btnArr, whose order fixes each star's number; a tap goes through OnHandleStar,
 * which repaints the row and bounces the tapped star. The chosen number is not kept, so submitting
 * works the same with or without a star lit.
 */
#include "screens/rate/RatePanel.h"

#include <array>

#include "data/download/AtlasManager.h"
#include "data/profile/UserDataManager.h"
#include "engine/platform/OpenUrl.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "presentation/audio/AudioManager.h"
#include "screens/rate/StorePage.h"

void RatePanel::OnAwaken() {
  starTrans = GetItem<engine::RectTransform>("StarTrans");
  submitBtn = GetItem<engine::Button>("SubmitBtn");
  cancleBtn = GetItem<engine::Button>("CancleBtn");
  if (engine::Button* button = submitBtn.Get())
    button->onClick.AddListener(engine::Callback<>(this, &RatePanel::OnHandleRateBtn));
  if (engine::Button* button = cancleBtn.Get())
    button->onClick.AddListener(engine::Callback<>(this, &RatePanel::OnHandleCloseBtn));
}

void RatePanel::Init() {
  engine::RectTransform* rect = starTrans.Get();
  engine::Node* stars = rect != nullptr ? rect->GetNode() : nullptr;
  if (stars == nullptr) return;
  static constexpr std::array<void (RatePanel::*)(), 5> kHandlers = {
      &RatePanel::OnHandleBtn1, &RatePanel::OnHandleBtn2, &RatePanel::OnHandleBtn3, &RatePanel::OnHandleBtn4,
      &RatePanel::OnHandleBtn5};
  // The size of btnArr before the append is the button's index: the first button found gets
  // OnHandleBtn1. A sixth button would get no handler, yet would still be painted by SetBtnImaga.
  for (engine::Button* button : stars->GetComponentsInChildren<engine::Button>(true)) {
    if (btnArr.size() < kHandlers.size())
      button->onClick.AddListener(engine::Callback<>(this, kHandlers[btnArr.size()]));
    btnArr.emplace_back(button);
  }
}

void RatePanel::OnHandleStar(int n) {
  AudioManager::Instance().PlayAudio("btn");
  SetBtnImaga(n);
  // Finishes a bounce still under way, so a star tapped a moment earlier isn't left enlarged when
  // pop_ passes to the new one.
  if (pop_.IsActive()) pop_.Kill(true);
  // Stars count from 1 and the array from 0. A zero would wrap to a huge unsigned index and fail
  // the range check below.
  const std::size_t index = static_cast<std::size_t>(n - 1);
  engine::Button* button = index < btnArr.size() ? btnArr[index].Get() : nullptr;
  if (button == nullptr) return;
  engine::Node* star = button->GetNode();
  star->SetLocalScale(glm::vec3(kPopScale));
  pop_ = engine::TweenLocalScale(star, 1.0f, kPopTime).SetEase(engine::Ease::OutBounce);
}

void RatePanel::Dispose() {
  // The tween scales a star's node, so it is stopped before the base class takes the panel apart.
  if (pop_.IsActive()) pop_.Kill();
  BasePanel::Dispose();
}

// With n = 3 the indexes 0, 1 and 2 get the lit sprite and 3 and 4 the unlit one, so tapping a
// lower star also puts out those above it.
void RatePanel::SetBtnImaga(int n) {
  for (std::size_t i = 0; i < btnArr.size(); ++i) {
    engine::Button* button = btnArr[i].Get();
    if (button == nullptr) continue;
    if (auto* image = button->GetNode()->GetComponent<engine::Image>())
      image->sprite = AtlasManager::Instance().LoadSprite(kScoreAtlas, static_cast<int>(i) < n ? kStarOn : kStarOff);
  }
}

void RatePanel::OnHandleRateBtn() {
  AudioManager::Instance().PlayAudio("btn");
  // Marked as rated on the press itself, before the store page opens; nothing here learns whether
  // a rating was given there.
  UserDataManager::Instance().UpdateRateState(1);
  ClosePanel();
  engine::OpenUrl(StorePageAddress());
}

void RatePanel::OnHandleCloseBtn() {
  AudioManager::Instance().PlayAudio("btn");
  ClosePanel();
}
