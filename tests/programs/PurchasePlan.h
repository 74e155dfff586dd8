#pragma once
// The purchase loop's plan, shared by the loop (which carries each step out
// through the game's own purchase and payout code) and by the test that kills
// it (which works out, step by step, what the profile must then hold).
//
// The next step depends only on the profile's state, so a loop started again
// on the profile a killed one left goes on with the same plan: buy the next
// song or ball skin the gems allow (songs and skins in turn), else watch an
// advertisement for one of the six offers, chosen by the state.
#include <array>
#include <vector>

namespace purchase_plan {

struct Item {
  int id;
  int price;
};
struct Offer {
  int id;
  int consumeValue;
  int itemValue;
};

// Gem-priced songs and skins, and the offers, as the game's tables sell them.
inline constexpr std::array<Item, 4> kSongs{{{1010, 200}, {1004, 300}, {1006, 500}, {1012, 800}}};
inline constexpr std::array<Item, 4> kSkins{{{2, 200}, {4, 400}, {6, 600}, {8, 1000}}};
inline constexpr std::array<Offer, 6> kOffers{{{1, 1, 50}, {2, 2, 120}, {3, 3, 200}, {4, 4, 350}, {5, 5, 500}, {6, 6, 800}}};

/// What the plan reads and changes of the profile.
struct State {
  int gold = 0;
  std::vector<int> songs;    // owned song ids, in order of purchase
  std::vector<int> players;  // owned skin ids, in order of purchase
  std::array<int, 6> shop{};  // the offers' counters

  bool operator==(const State&) const = default;
};

enum class Kind { BuySong, BuyPlayer, WatchAd };
struct Step {
  Kind kind;
  int id;
  int price;        // purchases
  Offer offer{};    // advertisements
};

inline bool Owns(const std::vector<int>& owned, int id) {
  for (int k : owned)
    if (k == id) return true;
  return false;
}

inline const Item* NextUnowned(const std::array<Item, 4>& items, const std::vector<int>& owned) {
  for (const Item& item : items)
    if (!Owns(owned, item.id)) return &item;
  return nullptr;
}

inline Step Next(const State& state) {
  const Item* song = NextUnowned(kSongs, state.songs);
  const Item* skin = NextUnowned(kSkins, state.players);
  const bool songTurn = state.songs.size() <= state.players.size();
  const Item* first = songTurn ? song : skin;
  const Item* second = songTurn ? skin : song;
  for (const Item* item : {first, second}) {
    if (item == nullptr || item->price > state.gold) continue;
    return {item == song ? Kind::BuySong : Kind::BuyPlayer, item->id, item->price};
  }
  int turn = static_cast<int>(state.songs.size() + state.players.size());
  for (int count : state.shop) turn += count;
  const Offer& offer = kOffers[static_cast<std::size_t>(turn) % kOffers.size()];
  return {Kind::WatchAd, offer.id, 0, offer};
}

/// What a step must do to the profile: a purchase takes the price and adds
/// the item; an advertisement counts, and on its offer's last one resets the
/// counter and pays.
inline void Apply(State& state, const Step& step) {
  switch (step.kind) {
    case Kind::BuySong:
      state.gold -= step.price;
      state.songs.push_back(step.id);
      break;
    case Kind::BuyPlayer:
      state.gold -= step.price;
      state.players.push_back(step.id);
      break;
    case Kind::WatchAd: {
      int& counter = state.shop[static_cast<std::size_t>(step.offer.id - 1)];
      counter += 1;
      if (counter >= step.offer.consumeValue) {
        counter -= step.offer.consumeValue;
        state.gold += step.offer.itemValue;
      }
      break;
    }
  }
}

}  // namespace purchase_plan
