/*
 * Wires the close button straight to ClosePanel, if it is found.
 */
#include "screens/gift/GiftPanel.h"

void GiftPanel::OnAwaken() {
  closeBtn = GetItem<engine::Button>("CloseBtn");
  if (engine::Button* button = closeBtn.Get()) button->onClick.AddListener(engine::Callback<>([this] { ClosePanel(); }));
}
