#pragma once
// The entry component on the start scene's root "Game". The first one starts
// the game; a second one (the start scene loaded again) destroys its own node.
#include "engine/scene/Component.h"

class Game : public engine::Component {
public:
  /// True once the first Game has initialised.
  static inline bool InitState = false;

  std::string TypeName() const override { return "Game"; }
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
};
