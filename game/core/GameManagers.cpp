#include "core/GameManagers.h"

namespace {

GameManagers* current = nullptr;
std::uint64_t madeSets = 0;

}  // namespace

GameSeams::~GameSeams() {
  for (const Entry& entry : entries_) entry.destroy(entry.object);
}

GameManagers::GameManagers(GameSeams seams) : entries_(std::move(seams.entries_)), previous_(current), id_(++madeSets) {
  seams.entries_.clear();
  current = this;
}

GameManagers::~GameManagers() {
  // A manager's clean-up may still ask for another one: it finds it until
  // it is freed, and one made now is freed with the rest.
  while (!entries_.empty()) {
    const std::size_t last = entries_.size() - 1;
    const Entry entry = entries_[last];
    entry.destroy(entry.object);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(last));
  }
  if (current == this) current = previous_;
}

GameManagers& GameManagers::Current() {
  if (current != nullptr) return *current;
  // Kept until the process ends, as managers were before there was a game to own them.
  static GameManagers* standalone = new GameManagers();
  return *standalone;
}
