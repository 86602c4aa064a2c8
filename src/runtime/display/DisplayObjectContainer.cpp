/*
 * Maintains the ordered child list together with the children's parent and stage pointers, and
 * announces arrivals on and departures from the stage. Adding links the child first and then
 * notifies its subtree; removing notifies first and unlinks after, so in both cases the handlers
 * start with the child in place. As handlers may change the tree, the code checks parent and stage
 * pointers again after they run. Bounds and shape hits recurse through the children, composing a
 * matrix on the way down.
 */
#include "runtime/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "runtime/display/Stage.h"

namespace rt {
namespace {

const std::shared_ptr<DisplayObject> kNoChild;

}  // namespace

void DisplayObjectContainer::NotifyAdded(DisplayObject& object, Stage* stage) {
  // The stage pointer is set before the listeners run, so a handler can already use stage().
  object.stage_ = stage;
  Event event;
  event.type = EventType::AddedToStage;
  event.target = &object;
  object.invokeListeners(event);
  auto* container = object.asContainer();
  if (container == nullptr) return;
  // A copy, since handlers may add or remove children while this walks; its shared pointers also
  // keep removed ones alive until the walk ends.
  const std::vector<Ptr> snapshot = container->children_;
  for (const Ptr& child : snapshot) {
    // Skip a child that left before its turn, or that its own addChild already announced.
    if (child->parent_ != container || container->stage_ == nullptr) continue;
    if (child->stage_ != nullptr) continue;
    NotifyAdded(*child, container->stage_);
  }
}

void DisplayObjectContainer::NotifyRemoved(DisplayObject& object) {
  Event event;
  event.type = EventType::RemovedFromStage;
  event.target = &object;
  object.invokeListeners(event);
  // Cleared after this object's own listeners, which still see the stage, but before its
  // descendants are told.
  object.stage_ = nullptr;
  auto* container = object.asContainer();
  if (container == nullptr) return;
  const std::vector<Ptr> snapshot = container->children_;
  for (const Ptr& child : snapshot) {
    if (child->parent_ != container || child->stage_ == nullptr) continue;
    NotifyRemoved(*child);
  }
}

DisplayObjectContainer::~DisplayObjectContainer() {
  for (const Ptr& child : children_) {
    if (child && child->parent_ == this) child->parent_ = nullptr;
  }
}

DisplayObjectContainer::Ptr DisplayObjectContainer::addChild(Ptr child) {
  return addChildAt(std::move(child), children_.size());
}

DisplayObjectContainer::Ptr DisplayObjectContainer::addChildAt(Ptr child, std::size_t index) {
  if (!child) return child;
  if (child.get() == this) {
    throw std::logic_error("addChild: a display object cannot be its own child");
  }
  // contains walks up from this container, so finding the child on that path means that adding it
  // would close a loop of parents.
  if (auto* childContainer = child->asContainer();
      childContainer != nullptr && childContainer->contains(this)) {
    throw std::logic_error(
        "addChild: the child is an ancestor of this container; remove this container from it "
        "first");
  }
  if (child->parent_ == this) {
    // Already here: only the order changes, and nobody is told, as in the classic runtime.
    auto it = std::find(children_.begin(), children_.end(), child);
    const auto from = static_cast<std::size_t>(it - children_.begin());
    children_.erase(it);
    // The index counts places before the erase, so a later place shifts down by one: in A B C,
    // moving A to 2 gives B A C, and to 3 gives B C A.
    index = std::min(index > from ? index - 1 : index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    return child;
  }
  if (child->parent_ != nullptr) child->parent_->removeChild(child.get());
  // A handler of the removal may have put the child somewhere else; it then moves again here.
  if (child->parent_ != nullptr) child->parent_->removeChild(child.get());
  // Clamped only now, because removal handlers may have changed the length of this list.
  insertChild(child, std::min(index, children_.size()));
  if (stage_ != nullptr && child->stage_ == nullptr) NotifyAdded(*child, stage_);
  return child;
}

void DisplayObjectContainer::insertChild(Ptr child, std::size_t index) {
  child->parent_ = this;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  childrenChanged();
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChild(const DisplayObject* child) {
  if (child == nullptr || child->parent_ != this) return nullptr;
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const Ptr& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  // Holds the child through the handlers and the erase. The handlers may also invalidate the
  // iterator, so the erase below searches by value.
  Ptr keep = *it;
  if (keep->stage_ != nullptr) NotifyRemoved(*keep);
  // The handlers may have removed it already, or moved it elsewhere.
  if (keep->parent_ == this) {
    std::erase(children_, keep);
    keep->parent_ = nullptr;
    childrenChanged();
  }
  return keep;
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChildAt(std::size_t index) {
  if (index >= children_.size()) return nullptr;
  return removeChild(children_[index].get());
}

// Takes the last child each time and reads the list afresh, as handlers may have changed it.
void DisplayObjectContainer::removeChildren() {
  while (!children_.empty()) removeChild(children_.back().get());
}

const DisplayObjectContainer::Ptr& DisplayObjectContainer::getChildAt(std::size_t index) const {
  return index < children_.size() ? children_[index] : kNoChild;
}

DisplayObjectContainer::Ptr DisplayObjectContainer::getChildByName(
    const std::string& childName) const {
  for (const Ptr& c : children_) {
    if (c->name() == childName) return c;
  }
  return nullptr;
}

// Looks at the direct children before going into their subtrees, so a direct child wins over a
// deeper match under an earlier sibling.
DisplayObjectContainer::Ptr DisplayObjectContainer::findDescendantByName(
    const std::string& childName) const {
  for (const Ptr& c : children_) {
    if (c->name() == childName) return c;
  }
  for (const Ptr& c : children_) {
    if (const auto* container = std::as_const(*c).asContainer()) {
      if (auto found = container->findDescendantByName(childName)) return found;
    }
  }
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

// Here the index is the place after the move: in A B C, moving A to 2 gives B C A. No events are
// sent.
void DisplayObjectContainer::setChildIndex(const DisplayObject* child, std::size_t index) {
  const int from = getChildIndex(child);
  if (from < 0) return;
  Ptr keep = children_[static_cast<std::size_t>(from)];
  children_.erase(children_.begin() + from);
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
  for (const DisplayObject* p = object; p != nullptr; p = p->parent()) {
    if (p == this) return true;
  }
  return false;
}

Rect DisplayObjectContainer::boundsIn(const Matrix& toSpace) const {
  Rect total{};
  bool any = false;
  const Rect own = DisplayObject::boundsIn(toSpace);
  if (!(own.width == 0 && own.height == 0 && own.x == 0 && own.y == 0)) {
    total = own;
    any = true;
  }
  for (const Ptr& c : children_) {
    const Rect r = c->boundsIn(c->localMatrix().then(toSpace));
    if (r.width == 0 && r.height == 0 && r.x == 0 && r.y == 0) continue;
    // The first real rectangle replaces the empty start value instead of being united with it, so
    // the origin is not drawn into the bounds.
    total = any ? total.united(r) : r;
    any = true;
  }
  return total;
}

bool DisplayObjectContainer::hitShapeWith(const Matrix& toStage, Point stagePoint) const {
  if (DisplayObject::hitShapeWith(toStage, stagePoint)) return true;
  return std::any_of(children_.begin(), children_.end(), [&](const Ptr& c) {
    return c->hitShapeWith(c->localMatrix().then(toStage), stagePoint);
  });
}

}  // namespace rt
