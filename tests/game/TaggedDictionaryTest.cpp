/*
 * Pins down the contract of a dictionary with two indexes, object to tags and tag to objects,
 * which have to agree after any operation. The tests tag small named things, remove tags or whole
 * objects, and read the result back through both indexes as plain sets and lists. Further tests
 * cover ownership, since the dictionary keeps its members alive, the order in which members
 * joined, and changes made to a tag's set while a loop over it is running.
 */
#include "game/Utils/TaggedDictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameTestSupport.h"

namespace game {
namespace {

struct Thing {
  std::string name;
};
using Ptr = std::shared_ptr<Thing>;
using Dictionary = TaggedDictionary<Thing>;

Ptr Make(const std::string& name) {
  return std::make_shared<Thing>(Thing{name});
}

std::set<std::string> Tags(const Dictionary& dict, const Ptr& thing) {
  const auto& tags = dict.GetTagsForObj(thing);
  return {tags.begin(), tags.end()};
}

std::vector<std::string> Names(const Dictionary& dict, const std::string& tag) {
  // Keeps the order of the set instead of sorting, since the join-order and loop tests compare it.
  std::vector<std::string> names;
  for (const Ptr& thing : dict.GetDictForTag(tag).snapshot()) names.push_back(thing->name);
  return names;
}

class TaggedDictionaryTest : public gametest::GameTest {};

TEST_F(TaggedDictionaryTest, AnEmptyTagListRegistersUnderAllAlone) {
  Dictionary dict;
  EXPECT_TRUE(dict.GetDictForTag(Dictionary::ALL_TAG).empty());
  auto x = Make("x");
  dict.AddObjectTags(x, {});
  EXPECT_EQ(Tags(dict, x), (std::set<std::string>{"all"}));
  EXPECT_TRUE(dict.Has(x, "all"));
  EXPECT_EQ(dict.GetDictForTag("all").size(), 1u);
}

TEST_F(TaggedDictionaryTest, AddingOnlyAdds) {
  Dictionary dict;
  auto x = Make("x");
  dict.AddObjectTags(x, {"moving", "boss"});
  // The repeat neither doubles the membership of moving nor drops boss, which this list leaves
  // out.
  dict.AddObjectTags(x, {"moving"});
  EXPECT_EQ(Tags(dict, x), (std::set<std::string>{"all", "moving", "boss"}));
  EXPECT_EQ(dict.GetDictForTag("moving").size(), 1u);
  EXPECT_EQ(dict.GetDictForTag("all").size(), 1u);
}

struct RemoveTagsCase {
  const char* name;
  std::vector<std::string> removed;
  std::set<std::string> left;
};

// The all tag has no protection: when listed it goes like any other, and the thing keeps moving
// and boss while missing from the all set. Code that wants an object to stay registered under all
// must leave that tag out of its list.
TEST_F(TaggedDictionaryTest, RemovingTagsTakesOnlyThoseListed) {
  const RemoveTagsCase cases[] = {
      {"absent tag", {"falling"}, {"all", "moving", "boss"}},
      {"one tag", {"moving"}, {"all", "boss"}},
      {"all only when listed", {"all"}, {"moving", "boss"}},
      {"everything", {"all", "moving", "boss"}, {}},
  };
  for (const RemoveTagsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Dictionary dict;
    auto x = Make("x");
    dict.AddObjectTags(x, {"moving", "boss"});
    dict.RemoveObjectTags(x, c.removed);
    EXPECT_EQ(Tags(dict, x), c.left);
    for (const char* tag : {"all", "moving", "boss"}) {
      EXPECT_EQ(dict.Has(x, tag), c.left.contains(tag)) << tag;
    }
  }
}

TEST_F(TaggedDictionaryTest, RemovingAnObjectTakesItOutOfEverySetAndKeepsTheSets) {
  Dictionary dict;
  auto x = Make("x");
  auto y = Make("y");
  dict.AddObjectTags(x, {"moving"});
  dict.AddObjectTags(y, {"resting"});
  dict.RemoveObject(x);
  EXPECT_FALSE(dict.Has(x, "all"));
  EXPECT_FALSE(dict.Has(x, "moving"));
  EXPECT_TRUE(dict.GetTagsForObj(x).empty());
  EXPECT_TRUE(dict.GetDictForTag("moving").empty());
  EXPECT_EQ(Names(dict, "all"), (std::vector<std::string>{"y"}));
  // Unknown objects and tags are ignored or empty.
  dict.RemoveObject(Make("stranger"));
  EXPECT_TRUE(dict.GetDictForTag("never used").empty());
  // A re-tag in two steps, as entities do.
  dict.RemoveObject(y);
  // The removal dropped all too, so the add has to bring it back along with falling, and resting
  // must not return.
  dict.AddObjectTags(y, {"falling"});
  EXPECT_EQ(Tags(dict, y), (std::set<std::string>{"all", "falling"}));
  EXPECT_TRUE(dict.GetDictForTag("resting").empty());
}

TEST_F(TaggedDictionaryTest, HoldsItsObjectsWhileTheyCarryATag) {
  Dictionary dict;
  std::weak_ptr<Thing> watch;
  {
    auto x = Make("x");
    watch = x;
    dict.AddObjectTags(x, {"moving"});
  }
  ASSERT_FALSE(watch.expired());
  // The temporary from lock() keeps the thing alive during the removal and goes at the end of the
  // statement, so expiry afterwards shows that the dictionary kept no share.
  dict.RemoveObject(watch.lock().get());
  EXPECT_TRUE(watch.expired());
}

TEST_F(TaggedDictionaryTest, TheIndexesMirrorEachOtherThroughAnyMixOfOperations) {
  const std::vector<std::string> tags = {"all", "moving", "resting", "falling", "dead"};
  std::vector<Ptr> things;
  for (int i = 0; i < 8; ++i) things.push_back(Make("t" + std::to_string(i)));
  Dictionary dict;
  rt::Random& random = env.random;
  // Cuts next() * n down to an index: 0.7 with n = 3 gives 2.1, so 2. It needs next() to stay
  // below 1.
  auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random.next() * n); };
  for (int step = 0; step < 600; ++step) {
    const Ptr& thing = things[pick(things.size())];
    // Both picks can be the same tag, which puts repeated tags through the add and the removal.
    // The choice includes all, so it comes and goes like the rest.
    const std::vector<std::string> some = {tags[pick(tags.size())], tags[pick(tags.size())]};
    switch (pick(3)) {
      case 0:
        dict.AddObjectTags(thing, some);
        break;
      case 1:
        dict.RemoveObjectTags(thing, some);
        break;
      default:
        dict.RemoveObject(thing);
        break;
    }
    // The 8 x 5 pairs of thing and tag are compared after each of the 600 steps, so a failure
    // names the step that broke the match.
    for (const Ptr& t : things) {
      for (const std::string& tag : tags) {
        ASSERT_EQ(dict.GetDictForTag(tag).contains(t.get()), dict.GetTagsForObj(t).contains(tag))
            << "step " << step << ", " << t->name << ", " << tag;
      }
    }
  }
}

TEST_F(TaggedDictionaryTest, MembersKeepTheOrderTheyJoinedIn) {
  Dictionary dict;
  std::vector<Ptr> things;
  for (int i = 0; i < 10; ++i) {
    things.push_back(Make(std::to_string(i)));
    dict.AddObjectTags(things.back(), {"moving"});
  }
  // Enough removals to squeeze the holes out of the set.
  for (int i : {1, 2, 4, 5, 6, 8, 9}) dict.RemoveObject(things[static_cast<std::size_t>(i)]);
  dict.AddObjectTags(Make("new"), {"moving"});
  // Thing 1 left earlier, so it rejoins at the end instead of taking back its old place before 3.
  dict.AddObjectTags(things[1], {"moving"});
  EXPECT_EQ(Names(dict, "moving"), (std::vector<std::string>{"0", "3", "7", "new", "1"}));
}

struct LoopCase {
  const char* name;
  // What the visit of a member does to the dictionary; things are named a, b, c, d.
  std::function<void(Dictionary&, const Ptr&, const std::vector<Ptr>&)> onVisit;
  std::vector<std::string> visited;
  std::vector<std::string> movingAfter;
};

// Together the cases fix the rule of the loop: it visits those that were members at its start,
// once each, and skips one that was removed before its turn.
TEST_F(TaggedDictionaryTest, LoopsTolerateMembersChangingTheSet) {
  const LoopCase cases[] = {
      {"each removes itself",
       [](Dictionary& d, const Ptr& t, const std::vector<Ptr>&) { d.RemoveObject(t); },
       {"a", "b", "c", "d"},
       {}},
      {"each re-tags itself to another state",
       [](Dictionary& d, const Ptr& t, const std::vector<Ptr>&) {
         d.RemoveObject(t);
         d.AddObjectTags(t, {"resting"});
       },
       {"a", "b", "c", "d"},
       {}},
      {"a removes c before its turn",
       [](Dictionary& d, const Ptr& t, const std::vector<Ptr>& all) {
         if (t->name == "a") d.RemoveObject(all[2]);
       },
       {"a", "b", "d"},
       {"a", "b", "d"}},
      {"b removes a, already visited, and d",
       [](Dictionary& d, const Ptr& t, const std::vector<Ptr>& all) {
         if (t->name == "b") {
           d.RemoveObject(all[0]);
           d.RemoveObjectTags(all[3], {"moving"});
         }
       },
       {"a", "b", "c"},
       {"b", "c"}},
      {"each re-tags itself to the same state",
       [](Dictionary& d, const Ptr& t, const std::vector<Ptr>&) {
         // The visited member goes to the back: a b c d becomes b c d a, then c d a b, and after
         // four visits a b c d again. The loop must still see each one just once.
         d.RemoveObject(t);
         d.AddObjectTags(t, {"moving"});
       },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"a brings in a newcomer",
       [](Dictionary& d, const Ptr& t, const std::vector<Ptr>&) {
         // The newcomer joins the set at once, yet the running loop does not reach it.
         if (t->name == "a") d.AddObjectTags(Make("e"), {"moving"});
       },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d", "e"}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Dictionary dict;
    std::vector<Ptr> all;
    for (const char* name : {"a", "b", "c", "d"}) {
      all.push_back(Make(name));
      dict.AddObjectTags(all.back(), {"moving"});
    }
    std::vector<std::string> visited;
    dict.ForEachInTag("moving", [&](const Ptr& thing) {
      visited.push_back(thing->name);
      c.onVisit(dict, thing, all);
    });
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(Names(dict, "moving"), c.movingAfter);
  }
}

TEST_F(TaggedDictionaryTest, AMemberRemovedDuringTheLoopStaysAliveUntilItsVisitEnds) {
  Dictionary dict;
  std::weak_ptr<Thing> watch;
  {
    auto x = Make("x");
    watch = x;
    dict.AddObjectTags(x, {"breaking"});
  }
  bool aliveAfterRemoval = false;
  dict.ForEachInTag("breaking", [&](const Ptr& thing) {
    dict.RemoveObject(thing);
    // The reference is used after the dictionary has let go, so the loop has to own a share of the
    // thing for the length of the visit.
    aliveAfterRemoval = !watch.expired() && thing->name == "x";
  });
  EXPECT_TRUE(aliveAfterRemoval);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace game
