/*
 * Keeps the map from message name to listeners in the current set of managers, so another set
 * starts with none.
 */
#include "core/MessageManager.h"

#include "core/GameManagers.h"

namespace {

// The listeners of the current set of managers.
template <class List>
struct MessageDictionary {
  std::map<std::string, std::unique_ptr<List>> dic;
};

}  // namespace

std::map<std::string, std::unique_ptr<MessageManager::ListBase>>& MessageManager::messageDic() {
  return GameManagers::Current().Get<MessageDictionary<ListBase>>().dic;
}

std::size_t MessageManager::ListenerCount(const std::string& messageName) {
  auto it = messageDic().find(messageName);
  return it != messageDic().end() && it->second ? it->second->Size() : 0;
}

void MessageManager::OnRemoveCallBack(const std::string& messageName) {
  auto it = messageDic().find(messageName);
  // With the name erased, a later broadcast logs it as missing instead of as a type mismatch.
  if (it != messageDic().end() && (!it->second || it->second->Empty())) messageDic().erase(it);
}
