#pragma once
// What a screen half hooks into outside itself: message-bus listeners and
// per-frame callbacks. Added through here, they are all removed together when
// the screen is disposed, so no handler of a disposed screen runs again — not
// even from a broadcast or a frame channel already under way, which call a
// copy of their lists.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/MessageManager.h"
#include "core/MonoUpdateManager.h"

class ScreenHooks {
public:
  /// Adds `listener` to the message `messageName` (`AddListener<float>("OnHandleDownLoad", ...)`).
  template <class... Args>
  void AddListener(const std::string& messageName, std::type_identity_t<MessageManager::CallBack<Args...>> listener) {
    std::shared_ptr<bool> alive = alive_;
    MessageManager::CallBack<Args...> guarded([alive, listener](Args... args) {
      if (*alive) listener(std::forward<Args>(args)...);
    });
    MessageManager::AddListener(messageName, guarded);
    removers_.push_back([messageName, guarded] {
      // A bus cleared in the meantime has nothing left to remove.
      if (MessageManager::ListenerCount(messageName) > 0) MessageManager::RemoveListener(messageName, guarded);
    });
  }
  void RegisterUpdate(Action callBack);
  void RegisterLateUpdate(Action callBack);

  /// Removes everything added so far, the latest first.
  void RemoveAll();
  std::size_t Count() const { return removers_.size(); }

private:
  Action Guard(Action callBack) const;

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<std::function<void()>> removers_;
};
