#pragma once
// A map that keeps its entries in the order their keys first arrived; storing
// an existing key replaces its value in its earlier position. Tables and the
// CSV readers hand their records out in this order.
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
public:
  using Entry = std::pair<K, V>;

  /// Stores `value` under `key`; a known key keeps its position.
  void InsertOrAssign(const K& key, V value) {
    auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) {
      entries_.emplace_back(key, std::move(value));
    } else {
      entries_[it->second].second = std::move(value);
    }
  }

  bool Contains(const K& key) const { return index_.count(key) != 0; }

  /// The value under `key`, or nullptr.
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& Entries() const { return entries_; }

  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
  }

private:
  std::vector<Entry> entries_;
  std::map<K, std::size_t> index_;
};
