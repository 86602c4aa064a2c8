#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace game {

// A set of objects indexed by string tags (the level's bugs, pets, cookies and coins under their
// state names). Objects are keyed by identity (their address) and held by shared_ptr while they
// carry any tag. Every object in the dictionary carries ALL_TAG unless it was taken off on purpose.
// The two indexes mirror each other: an object is in a tag's set exactly when the tag is in the
// object's tag set. A tag's set, once made, is never discarded, even when empty.
//
// Membership, insertion and removal are constant-time hash operations. A tag's set keeps its
// members in the order they joined, so a loop over it is the same from run to run.
//
// Loops over a tag's set go through ForEachInTag, which tolerates members that re-tag or remove
// themselves or others during the loop.
template <class T>
class TaggedDictionary {
 public:
  using Ptr = std::shared_ptr<T>;
  using TagSet = std::unordered_set<std::string>;

  static constexpr const char* ALL_TAG = "all";

  // The objects that carry one tag, in the order they joined.
  class ObjectSet {
   public:
    [[nodiscard]] std::size_t size() const { return index_.size(); }
    [[nodiscard]] bool empty() const { return index_.empty(); }
    [[nodiscard]] bool contains(const T* object) const { return index_.contains(object); }
    // The members at this moment, as a list that later changes do not touch.
    [[nodiscard]] std::vector<Ptr> snapshot() const {
      std::vector<Ptr> members;
      members.reserve(index_.size());
      for (const Ptr& slot : slots_) {
        if (slot) members.push_back(slot);
      }
      return members;
    }

   private:
    friend class TaggedDictionary;
    void insert(const Ptr& object) {
      if (!object || index_.contains(object.get())) return;
      index_.emplace(object.get(), slots_.size());
      slots_.push_back(object);
    }
    void erase(const T* object) {
      auto it = index_.find(object);
      if (it == index_.end()) return;
      slots_[it->second].reset();
      index_.erase(it);
      // Holes are squeezed out once they outnumber the members: amortised constant time.
      if (slots_.size() - index_.size() > index_.size()) compact();
    }
    void compact() {
      std::vector<Ptr> kept;
      kept.reserve(index_.size());
      for (Ptr& slot : slots_) {
        if (!slot) continue;
        index_[slot.get()] = kept.size();
        kept.push_back(std::move(slot));
      }
      slots_ = std::move(kept);
    }

    std::vector<Ptr> slots_;  // join order; empty slots for members that left
    std::unordered_map<const T*, std::size_t> index_;
  };

  TaggedDictionary() { objDict[ALL_TAG]; }

  // Adds the object to ALL_TAG and to each tag in turn; tags it carries already stay. An empty
  // list registers it under ALL_TAG alone.
  void AddObjectTags(const Ptr& object, const std::vector<std::string>& tags) {
    if (!object) return;
    TagSet& objectTags = objKeys[object.get()];
    objDict[ALL_TAG].insert(object);
    objectTags.insert(ALL_TAG);
    for (const std::string& tag : tags) {
      objDict[tag].insert(object);
      objectTags.insert(tag);
    }
  }

  // Takes the object off each tag of the list (ALL_TAG only if listed). The object stays known,
  // even with no tag left.
  void RemoveObjectTags(const T* object, const std::vector<std::string>& tags) {
    auto known = objKeys.find(object);
    for (const std::string& tag : tags) {
      if (auto set = objDict.find(tag); set != objDict.end()) set->second.erase(object);
      if (known != objKeys.end()) known->second.erase(tag);
    }
  }
  void RemoveObjectTags(const Ptr& object, const std::vector<std::string>& tags) {
    RemoveObjectTags(object.get(), tags);
  }

  // Takes the object off every tag it carries and forgets it; unknown objects are ignored.
  void RemoveObject(const T* object) {
    auto known = objKeys.find(object);
    if (known == objKeys.end()) return;
    for (const std::string& tag : known->second) {
      if (auto set = objDict.find(tag); set != objDict.end()) set->second.erase(object);
    }
    objKeys.erase(known);
  }
  void RemoveObject(const Ptr& object) { RemoveObject(object.get()); }

  // The objects that carry the tag; an empty set for a tag that no object ever carried.
  [[nodiscard]] const ObjectSet& GetDictForTag(const std::string& tag) const {
    auto set = objDict.find(tag);
    return set == objDict.end() ? EmptySet() : set->second;
  }

  // The tags the object carries; an empty set for an object not in the dictionary.
  [[nodiscard]] const TagSet& GetTagsForObj(const T* object) const {
    auto known = objKeys.find(object);
    return known == objKeys.end() ? EmptyTags() : known->second;
  }
  [[nodiscard]] const TagSet& GetTagsForObj(const Ptr& object) const {
    return GetTagsForObj(object.get());
  }

  // Whether the object carries the tag.
  [[nodiscard]] bool Has(const T* object, const std::string& tag) const {
    return GetDictForTag(tag).contains(object);
  }
  [[nodiscard]] bool Has(const Ptr& object, const std::string& tag) const {
    return Has(object.get(), tag);
  }

  // Calls visit(const Ptr&) for each member of the tag's set as it stood when the loop began,
  // each at most once, skipping a member that has left the set before its turn. Members may
  // re-tag or remove themselves and others meanwhile; one that joins during the loop waits for
  // the next. Every member visited stays alive until the loop ends.
  template <class F>
  void ForEachInTag(const std::string& tag, F&& visit) {
    const std::vector<Ptr> members = GetDictForTag(tag).snapshot();
    for (const Ptr& member : members) {
      if (GetDictForTag(tag).contains(member.get())) visit(member);
    }
  }

 private:
  static const ObjectSet& EmptySet() {
    static const ObjectSet empty;
    return empty;
  }
  static const TagSet& EmptyTags() {
    static const TagSet empty;
    return empty;
  }

  // Tag -> the objects that carry it.
  std::unordered_map<std::string, ObjectSet> objDict;
  // Object -> the tags it carries.
  std::unordered_map<const T*, TagSet> objKeys;
};

}  // namespace game
