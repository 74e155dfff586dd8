/*
 * Holds the map behind the bus's templates and the operations that need no listener type.
 */
#include "core/MessageManager.h"

// A local static is built on first use, so listeners may register during static initialisation.
std::map<std::string, std::unique_ptr<MessageManager::ListBase>>& MessageManager::messageDic() {
  static std::map<std::string, std::unique_ptr<ListBase>> dic;
  return dic;
}

std::size_t MessageManager::ListenerCount(const std::string& messageName) {
  auto it = messageDic().find(messageName);
  return it != messageDic().end() && it->second ? it->second->Size() : 0;
}

void MessageManager::OnRemoveCallBack(const std::string& messageName) {
  auto it = messageDic().find(messageName);
  if (it != messageDic().end() && (!it->second || it->second->Empty())) messageDic().erase(it);
}
