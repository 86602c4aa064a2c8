/*
 * Exercises the display tree and its events: stage notifications, child order, cycles, dispatch,
 * frame broadcasts and lifetimes. Most event tests let listeners write into a Trace and compare
 * the whole of it, so the order of calls and the absence of a call are checked along with their
 * presence. A listener lasts only as long as its Connection, which is why the tests keep the
 * returned handles in variables. Key events go to the object that has the stage's focus, so
 * setFocus comes before keyUp.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"

namespace rt {
namespace {

using Trace = std::vector<std::string>;

// A container whose added/removed notifications are written into a shared trace.
class Traced : public DisplayObjectContainer {
 public:
  // A suffix is written only when something is off: the event's target is another object, or the
  // stage pointer is already null. A plain "added x" in an expected trace therefore also proves
  // the target and the stage. The hooks run after the entry is written, so whatever a hook causes
  // shows up later in the trace.
  Traced(std::string label, Trace& trace) : label_(std::move(label)), trace_(trace) {
    added_ = addEventListener(EventType::AddedToStage, [this](Event& e) {
      trace_.push_back("added " + label_ + (e.target == this ? "" : " (not target)") +
                       (stage() != nullptr ? "" : " (no stage)"));
      if (onAdded) onAdded();
    });
    removed_ = addEventListener(EventType::RemovedFromStage, [this](Event&) {
      trace_.push_back("removed " + label_ + (stage() != nullptr ? "" : " (no stage)"));
      if (onRemoved) onRemoved();
    });
  }
  std::function<void()> onAdded;
  std::function<void()> onRemoved;

 private:
  std::string label_;
  Trace& trace_;
  // Declared last, so the connections are destroyed first and the listeners are detached before
  // the label and hooks they use.
  Connection added_;
  Connection removed_;
};

TEST(StageNotifications, ReachDescendantsInsideAddAndRemove) {
  Trace trace;
  auto stage = std::make_shared<Stage>();
  auto parent = std::make_shared<Traced>("parent", trace);
  auto child = std::make_shared<Traced>("child", trace);
  auto grandchild = std::make_shared<Traced>("grandchild", trace);
  auto sibling = std::make_shared<Traced>("sibling", trace);
  parent->addChild(child);
  child->addChild(grandchild);
  parent->addChild(sibling);
  EXPECT_TRUE(trace.empty()) << "nothing is on the stage yet";

  stage->addChild(parent);
  // The walk goes depth first, parents before children: the grandchild is told before the sibling.
  EXPECT_EQ(trace, (Trace{"added parent", "added child", "added grandchild", "added sibling"}));
  EXPECT_EQ(grandchild->stage(), stage.get());

  trace.clear();
  stage->removeChild(parent.get());
  // Every object hears of its removal while it is still on the stage.
  EXPECT_EQ(trace,
            (Trace{"removed parent", "removed child", "removed grandchild", "removed sibling"}));
  EXPECT_EQ(grandchild->stage(), nullptr);
  EXPECT_EQ(parent->parent(), nullptr);
}

TEST(StageNotifications, TreeChangesDuringTheWalk) {
  Trace trace;
  auto stage = std::make_shared<Stage>();
  auto parent = std::make_shared<Traced>("parent", trace);
  auto first = std::make_shared<Traced>("first", trace);
  auto second = std::make_shared<Traced>("second", trace);
  auto late = std::make_shared<Traced>("late", trace);
  parent->addChild(first);
  parent->addChild(second);
  // The first child, when told, removes its sibling and adds a newcomer to the parent.
  first->onAdded = [&] {
    // The walk has not reached this sibling yet, so it gets neither an "added" nor a "removed"
    // entry. The newcomer joins a parent that is already on the stage while its children are being
    // walked; the join and the walk could both tell it, and the trace requires a single entry.
    parent->removeChild(second.get());
    parent->addChild(late);
  };
  stage->addChild(parent);
  EXPECT_EQ(trace, (Trace{"added parent", "added first", "added late"}))
      << "a removed sibling is skipped and a newcomer is told exactly once";
  EXPECT_EQ(second->stage(), nullptr);
  EXPECT_EQ(late->stage(), stage.get());
}

TEST(StageNotifications, MovingBetweenContainersOnStage) {
  Trace trace;
  auto stage = std::make_shared<Stage>();
  auto a = std::make_shared<Traced>("a", trace);
  auto b = std::make_shared<Traced>("b", trace);
  auto item = std::make_shared<Traced>("item", trace);
  stage->addChild(a);
  stage->addChild(b);
  a->addChild(item);
  trace.clear();
  // Adding a child that has a parent takes it out of the old one first, so it hears a removal and
  // then an addition although it ends up on the same stage.
  b->addChild(item);
  EXPECT_EQ(trace, (Trace{"removed item", "added item"}));
  EXPECT_EQ(item->parent(), b.get());
  EXPECT_EQ(a->numChildren(), 0u);

  trace.clear();
  b->addChild(item);  // already there: only the order could change
  EXPECT_TRUE(trace.empty());
}

TEST(DisplayTree, RefusesCycles) {
  auto outer = std::make_shared<DisplayObjectContainer>();
  auto inner = std::make_shared<DisplayObjectContainer>();
  outer->addChild(inner);
  // Accepting this would make the outer container its own descendant, and a walk down the tree
  // would never end.
  EXPECT_THROW(inner->addChild(outer), std::logic_error);
  EXPECT_THROW(outer->addChild(outer), std::logic_error);
  // A refused call must leave the tree as it was.
  EXPECT_EQ(outer->parent(), nullptr);
}

TEST(DisplayTree, ChildOrderAndLookup) {
  auto box = std::make_shared<DisplayObjectContainer>();
  auto a = std::make_shared<DisplayObjectContainer>();
  auto b = std::make_shared<DisplayObjectContainer>();
  auto c = std::make_shared<DisplayObjectContainer>();
  a->setName("a");
  b->setName("b");
  c->setName("c");
  // The order runs a, b; then c, a, b after the insert at 0; then a, b, c when c is added again;
  // and b, c, a when a is sent to 99. Adding a child again moves it and makes no second entry, so
  // the last index is 2.
  box->addChild(a);
  box->addChild(b);
  box->addChildAt(c, 0);
  EXPECT_EQ(box->getChildIndex(c.get()), 0);
  EXPECT_EQ(box->getChildByName("b"), b);
  box->addChild(c);  // to the top
  EXPECT_EQ(box->getChildIndex(c.get()), 2);
  box->addChildAt(a, 99);  // clamped
  EXPECT_EQ(box->getChildIndex(a.get()), 2);
  EXPECT_TRUE(box->contains(box.get()));
  EXPECT_TRUE(box->contains(a.get()));
  // A container counts as containing itself but is not its own child, so there is nothing to
  // remove.
  EXPECT_EQ(box->removeChild(box.get()), nullptr);
  EXPECT_EQ(box->getChildAt(7), nullptr);
}

// Each test gets a new stage and an empty trace. As members they outlive the connections held in
// the test bodies, whose listeners write to the trace.
struct DispatchFixture : ::testing::Test {
  std::shared_ptr<Stage> stage = std::make_shared<Stage>();
  Trace trace;
};

TEST_F(DispatchFixture, ListenersAddedOrRemovedDuringDispatch) {
  auto target = std::make_shared<DisplayObjectContainer>();
  stage->addChild(target);
  Connection first, second, third, addedLater;
  first = target->addEventListener(EventType::KeyUp, [&](Event&) {
    trace.push_back("first");
    second.reset();  // removed before its turn: never called
    // A listener added during a dispatch does not take part in it: "later" is missing from the
    // first trace and appears with the next key.
    addedLater =
        target->addEventListener(EventType::KeyUp, [&](Event&) { trace.push_back("later"); });
  });
  second = target->addEventListener(EventType::KeyUp, [&](Event&) { trace.push_back("second"); });
  third = target->addEventListener(EventType::KeyUp, [&](Event&) {
    trace.push_back("third");
    third.reset();  // a listener may drop itself
  });
  stage->setFocus(target);
  stage->keyUp(keys::kEscape);
  EXPECT_EQ(trace, (Trace{"first", "third"}));
  trace.clear();
  // Otherwise this listener would run again on the second key and put another "first" in the
  // trace.
  first.reset();
  stage->keyUp(keys::kEscape);
  EXPECT_EQ(trace, (Trace{"later"}));
}

TEST_F(DispatchFixture, BubblingAndStopPropagation) {
  auto outer = std::make_shared<DisplayObjectContainer>();
  auto inner = std::make_shared<DisplayObjectContainer>();
  outer->addChild(inner);
  stage->addChild(outer);
  ConnectionList c;
  c += inner->addEventListener(
      EventType::KeyUp, [&](Event& e) { trace.push_back("inner " + std::to_string(e.keyCode)); });
  // Listeners on one object run in the order they were added. Escape then climbs from inner to
  // outer and the stage, while stopping Q here keeps it from both.
  c += inner->addEventListener(EventType::KeyUp, [&](Event& e) {
    trace.push_back("inner again");
    if (e.keyCode == keys::kQ) e.stopPropagation();
    if (e.keyCode == keys::kF) e.stopImmediatePropagation();
  });
  c += outer->addEventListener(EventType::KeyUp, [&](Event& e) {
    trace.push_back(std::string("outer, current is outer: ") +
                    (e.currentTarget == outer.get() ? "yes" : "no"));
  });
  c += stage->addEventListener(EventType::KeyUp, [&](Event&) { trace.push_back("stage"); });
  stage->setFocus(inner);
  stage->keyUp(keys::kEscape);
  EXPECT_EQ(trace, (Trace{"inner 27", "inner again", "outer, current is outer: yes", "stage"}));
  trace.clear();
  stage->keyUp(keys::kQ);
  EXPECT_EQ(trace, (Trace{"inner 81", "inner again"}));
  trace.clear();
  c.clear();
  stage->keyUp(keys::kF);
  EXPECT_TRUE(trace.empty()) << "a dropped ConnectionList detaches everything";
}

TEST_F(DispatchFixture, ConnectionsOutliveOrPredeceaseTheirObject) {
  // Declared outside the block so that the object dies first. The connection does not keep its
  // object alive; it notices the end and reports itself as disconnected.
  Connection survivor;
  {
    auto object = std::make_shared<DisplayObjectContainer>();
    survivor = object->addEventListener(EventType::KeyUp, [](Event&) {});
    EXPECT_TRUE(survivor.connected());
  }
  EXPECT_FALSE(survivor.connected());
  survivor.reset();  // safe after the object died

  auto object = std::make_shared<DisplayObjectContainer>();
  {
    // The opposite order: the handle goes first and takes its listener with it, while the object
    // lives on.
    Connection shortLived = object->addEventListener(EventType::KeyUp, [](Event&) {});
    EXPECT_TRUE(object->hasEventListener(EventType::KeyUp));
  }
  EXPECT_FALSE(object->hasEventListener(EventType::KeyUp));
}

TEST(EnterFrame, ReachesListenersOnAndOffTheStage) {
  Trace trace;
  auto onStage = std::make_shared<DisplayObjectContainer>();
  auto offStage = std::make_shared<DisplayObjectContainer>();
  auto stage = std::make_shared<Stage>();
  stage->addChild(onStage);
  Connection a =
      onStage->addEventListener(EventType::EnterFrame, [&](Event&) { trace.push_back("on"); });
  Connection b;
  Connection c = offStage->addEventListener(EventType::EnterFrame, [&](Event& e) {
    trace.push_back(e.target == offStage.get() ? "off" : "wrong target");
    // Both changes happen in the middle of the broadcast. The "on" listener has had its turn, so
    // dropping it shows only in the second broadcast, which is also the first to reach "new".
    b = onStage->addEventListener(EventType::EnterFrame, [&](Event&) { trace.push_back("new"); });
    a.reset();
  });
  // The broadcast is static and does not walk a tree, so it reaches an object without a parent or
  // stage.
  EventDispatcher::BroadcastEnterFrame();
  EXPECT_EQ(trace, (Trace{"on", "off"})) << "a listener added during the broadcast waits";
  trace.clear();
  // Left connected, this listener would write "off" again and register yet another listener.
  c.reset();
  EventDispatcher::BroadcastEnterFrame();
  EXPECT_EQ(trace, (Trace{"new"}));
}

TEST(ContainerLifetime, AChildKeptElsewhereOutlivesItsContainerWithoutAParent) {
  auto kept = std::make_shared<DisplayObjectContainer>();
  {
    auto gone = std::make_shared<DisplayObjectContainer>();
    gone->addChild(kept);
    ASSERT_EQ(kept->parent(), gone.get());
  }
  // The parent is a raw pointer, so a dying container has to clear it in children that live on;
  // otherwise it would point at freed memory.
  EXPECT_EQ(kept->parent(), nullptr);
  // Joining another container does not reach back into the one that is gone.
  auto next = std::make_shared<DisplayObjectContainer>();
  next->addChild(kept);
  EXPECT_EQ(kept->parent(), next.get());
  EXPECT_EQ(next->numChildren(), 1u);
}

}  // namespace
}  // namespace rt
