#pragma once
// The action buttons for the skin a screen has selected: use it ("UsedBtn"
// with "UsedText"), buy it with gems ("DiamondBtn" with "DiamondNum"), or
// unlock it by a rewarded advertisement ("ADBtn"). Shared by the skin screen
// and the in-game ball strip, with the rules both keep: only a skin of the
// table, owned or free, is ever put in use; a purchase checks ownership and
// balance when it runs and takes the gems, adds the skin and puts it in use in
// one save; a reward acts on the skin it was asked for.
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class BasePanel;

class PlayerActions {
public:
  static constexpr const char* kUsing = "Using";
  static constexpr const char* kUse = "Use";
  /// The buy button's face when the gems reach the price, and when they do not.
  static constexpr const char* kDiamondOn = "PL_BtnDiamond_001";
  static constexpr const char* kDiamondOff = "PL_BtnDiamond_002";
  /// Sent after a purchase so that every gem count on screen reads the new balance.
  static constexpr const char* kGoldMessage = "OnHandleGoldMessage";

  /// Looks the six nodes up on `panel`'s layout.
  void Bind(const BasePanel& panel);
  /// Shows the one action that fits skin `selectId`; none for an id outside the table.
  void Refresh(int selectId);

  /// Whether `id` is a row of the skin table.
  static bool IsKnown(int id);
  /// Whether `id` is a skin of the table the profile owns or that is free.
  static bool IsUsable(int id);
  /// Makes `id` the skin in use when it is usable and not in use yet; true when it changed.
  static bool Use(int id);
  /// Buys gem skin `id` at its table price and puts it in use, in one save,
  /// then sends kGoldMessage; false, and nothing changes, when it is owned
  /// already or the gems are short.
  static bool Buy(int id);
  /// A watched advertisement for skin `id`: adds it and puts it in use, in one
  /// save; false when `id` is not a locked advertisement skin.
  static bool Reward(int id);

  // The three buttons' handlers, the same on both screens. Each plays the
  // click (the use button only when `selectId` is not in use already), acts
  // on skin `selectId` and calls `changed` when the profile changed, for the
  // screen to show the new state.
  static void OnUsedBtn(int selectId, const std::function<void()>& changed);
  static void OnGoldBtn(int selectId, const std::function<void()>& changed);
  /// Shows a rewarded advertisement for `selectId`; `changed` runs when its
  /// reward has unlocked that skin, which may be after the screen closed, so
  /// it looks its screen up again.
  static void OnADBtn(int selectId, std::function<void()> changed);

  engine::Handle<engine::Button> usedBtn, goldBtn, adBtn;
  engine::Handle<engine::Image> diamondImage;
  engine::Handle<engine::Text> diamondNumText, usedText;
};
