#pragma once
// The entry component on the start scene's root "Game". The first one starts
// the game and owns its managers; a second one (the start scene loaded again)
// destroys its own node.
#include <memory>

#include "core/GameManagers.h"
#include "engine/scene/Component.h"

class Game : public engine::Component {
public:
  /// Whether a Game has initialised and owns the current managers: false
  /// until the first Game of an app awakes, and again once it is gone.
  struct InitFlag {
    operator bool() const;
  };
  static inline const InitFlag InitState{};

  ~Game() override;

  std::string TypeName() const override { return "Game"; }
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

private:
  // The running game's managers, torn down when this component is freed,
  // after every node of the app has been destroyed.
  std::unique_ptr<GameManagers> managers_;
};
