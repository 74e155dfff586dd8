#pragma once
// The game's managers, and the lists they share (update channels, message
// listeners, the run's records), in one object. The entry `Game` owns the set
// of the running game; `Singleton<T>::Instance()`, `MonoSingleton<T>::Instance()`
// and the shared lists are faces onto the current set. Where no game runs (a
// tool, a test of one manager) a set of its own is made on first use.
// Entries are made on first use and torn down in the reverse order of their
// making when their set goes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GameManagers;

/// Entries a set of managers is built with, in place of the ones it would
/// make on first use: a test's stand-ins (a run controller that records).
class GameSeams {
public:
  GameSeams() = default;
  GameSeams(GameSeams&&) = default;
  GameSeams& operator=(GameSeams&&) = delete;
  ~GameSeams();

  /// `entry` is the set's T.
  template <class T>
  GameSeams& Provide(std::unique_ptr<T> entry) {
    entries_.push_back({KeyOf<T>(), entry.release(), [](void* object) { delete static_cast<T*>(object); }});
    return *this;
  }

private:
  friend class GameManagers;
  template <class T>
  static const void* KeyOf();
  struct Entry {
    const void* key;
    void* object;
    void (*destroy)(void*);
  };
  std::vector<Entry> entries_;
};

class GameManagers {
  friend class GameSeams;

public:
  /// Makes this the current set until it is destroyed; it starts with the
  /// entries of `seams`.
  explicit GameManagers(GameSeams seams = {});
  /// Tears the entries down, last made first, and makes the set it replaced current again.
  ~GameManagers();
  GameManagers(const GameManagers&) = delete;
  GameManagers& operator=(const GameManagers&) = delete;

  /// The running game's set, else one of its own.
  static GameManagers& Current();

  /// The entry of type T, or nullptr when none was made (or it was released).
  template <class T>
  T* Find() const {
    const void* key = KeyOf<T>();
    for (const Entry& entry : entries_) {
      if (entry.key == key) return static_cast<T*>(entry.object);
    }
    return nullptr;
  }
  /// The entry of type T, default-made on first use.
  template <class T>
  T& Get() {
    if (T* found = Find<T>()) return *found;
    return Adopt<T>(new T(), [](void* object) { delete static_cast<T*>(object); });
  }
  /// Takes `object` as the entry of type T; `destroy` frees it when the set goes.
  template <class T>
  T& Adopt(T* object, void (*destroy)(void*)) {
    entries_.push_back({KeyOf<T>(), object, destroy});
    ++changes_;
    return *object;
  }
  /// The entry of type T is no longer found (the next Get makes a new one),
  /// but it lives on until the set goes, so references to it stay valid.
  template <class T>
  void Release() {
    const void* key = KeyOf<T>();
    for (Entry& entry : entries_) {
      if (entry.key == key) entry.key = nullptr;
    }
    ++changes_;
  }

  /// Entries alive, released ones included.
  std::size_t Count() const { return entries_.size(); }
  /// Differs for every set made in the process.
  std::uint64_t Id() const { return id_; }
  /// Differs for every set and after every change of its entries, so that a
  /// face may keep the entry it found while this stays the same.
  std::uint64_t Stamp() const { return id_ << 32 | changes_; }

private:
  template <class T>
  static const void* KeyOf() {
    static const char key = 0;
    return &key;
  }

  using Entry = GameSeams::Entry;
  std::vector<Entry> entries_;
  GameManagers* previous_;
  std::uint64_t id_;
  std::uint64_t changes_ = 0;
};

template <class T>
const void* GameSeams::KeyOf() {
  return GameManagers::KeyOf<T>();
}
