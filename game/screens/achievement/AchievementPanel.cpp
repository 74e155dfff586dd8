/*
 * Connects the close button to ClosePanel when the panel awakes; if the button is not found,
 * nothing is wired.
 */
#include "screens/achievement/AchievementPanel.h"

void AchievementPanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  if (engine::Button* button = closeBtn.Get()) {
    button->onClick.AddListener(engine::Callback<>(this, &AchievementPanel::OnHandleCloseBtn));
  }
}

void AchievementPanel::OnHandleCloseBtn() { ClosePanel(); }
