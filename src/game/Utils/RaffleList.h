#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/Runtime.h"
#include "runtime/platform/Numbers.h"
#include "runtime/platform/Random.h"

namespace game {

// A weighted random draw: each item holds tickets, and a draw picks one ticket uniformly with the
// runtime's random source, so an item comes out with probability tickets / total tickets. Items
// compare as their type does: strings by value, pointers (and shared_ptrs) by identity.
// A draw is constant-time: one random index into the list of tickets.
template <class Item>
class RaffleList {
 public:
  // Adds max(1, tickets) tickets of the item.
  void AddItem(const Item& item, int tickets = 1) {
    const int added = std::max(1, tickets);
    ticketDict[item] += static_cast<uint32_t>(added);
    itemList.insert(itemList.end(), static_cast<std::size_t>(added), item);
  }

  // The item's tickets; 0 for an item never added.
  [[nodiscard]] uint32_t GetNumberOfTickets(const Item& item) const {
    auto it = ticketDict.find(item);
    return it == ticketDict.end() ? 0 : it->second;
  }

  [[nodiscard]] std::size_t GetTotalTickets() const { return itemList.size(); }

  // Takes every ticket of the item; the others' tickets are untouched.
  void RemoveItem(const Item& item) {
    std::erase(itemList, item);
    ticketDict.erase(item);
  }

  // Takes n tickets of the item, its first ones in the list; all of them when it has at most n.
  void RemoveTickets(const Item& item, uint32_t n = 1) {
    const uint32_t held = GetNumberOfTickets(item);
    if (held == 0) return;
    if (held <= n) {
      RemoveItem(item);
      return;
    }
    for (uint32_t removed = 0; removed < n; ++removed) {
      itemList.erase(std::find(itemList.begin(), itemList.end(), item));
    }
    ticketDict[item] = held - n;
  }

  // One ticket drawn uniformly; nothing from an empty list.
  [[nodiscard]] std::optional<Item> GetRandomItem() const {
    if (itemList.empty()) return std::nullopt;
    const double length = static_cast<double>(itemList.size());
    const double r = rt::Runtime::current().random().next();
    const uint32_t index = rt::ToUint32(std::min(r * length, length - 1));
    return itemList[index];
  }

 private:
  // One entry per ticket, in the order added.
  std::vector<Item> itemList;
  // Item -> its tickets; always the number of its entries in itemList.
  std::unordered_map<Item, uint32_t> ticketDict;
};

}  // namespace game
