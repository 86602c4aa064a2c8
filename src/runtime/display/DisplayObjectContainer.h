#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.h"

namespace rt {

// A display object with an ordered list of children, painted first to last (the last on top).
//
// Being added to or removed from the stage notifies the child and every descendant at once,
// inside addChild/removeChild: first the child, then its descendants in paint order. A handler may
// change the tree while the notification runs; a descendant removed before its turn is skipped,
// and one added during the walk is notified once (by its own addChild or by the walk).
//
// A container refuses a change that would break the tree (adding itself or one of its ancestors
// as a child): it throws std::logic_error with a message that says what to do instead.
class DisplayObjectContainer : public DisplayObject {
 public:
  using Ptr = std::shared_ptr<DisplayObject>;

  DisplayObjectContainer() = default;
  // Children that live on elsewhere (kept by their owners) are left without a parent, so that a
  // later addChild does not reach back into a container that is gone.
  ~DisplayObjectContainer() override;

  // Adds on top (or moves to the top if already a child). A child of another container is first
  // removed from it. Returns the child.
  Ptr addChild(Ptr child);
  Ptr addChildAt(Ptr child, std::size_t index);  // index clamped to numChildren()
  // Removes and returns the child; null (nothing happens) when it is not a child of this.
  Ptr removeChild(const DisplayObject* child);
  Ptr removeChildAt(std::size_t index);
  void removeChildren();

  [[nodiscard]] std::size_t numChildren() const { return children_.size(); }
  [[nodiscard]] const Ptr& getChildAt(std::size_t index) const;
  // The first child with this name, or null.
  [[nodiscard]] Ptr getChildByName(const std::string& childName) const;
  // Depth-first search of the descendants by name, or null.
  [[nodiscard]] Ptr findDescendantByName(const std::string& childName) const;
  // The index of a child, or -1.
  [[nodiscard]] int getChildIndex(const DisplayObject* child) const;
  void setChildIndex(const DisplayObject* child, std::size_t index);
  // True for this object itself and for every descendant, as the classic runtime.
  [[nodiscard]] bool contains(const DisplayObject* object) const;
  [[nodiscard]] const std::vector<Ptr>& children() const { return children_; }

  // Whether the children can be pointer targets; when false this container takes their hits.
  [[nodiscard]] bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }
  // Another object whose shape stands for this container's in pointer hits.
  void setHitArea(const Ptr& area) { hitArea_ = area; }
  [[nodiscard]] Ptr hitArea() const { return hitArea_.lock(); }

  [[nodiscard]] bool isInteractive() const override { return true; }
  [[nodiscard]] DisplayObjectContainer* asContainer() override { return this; }
  [[nodiscard]] const DisplayObjectContainer* asContainer() const override { return this; }

 protected:
  Rect boundsIn(const Matrix& toSpace) const override;
  bool hitShapeWith(const Matrix& toStage, Point stagePoint) const override;
  // Called after a child joins or leaves (for subclasses that keep their own views of children).
  virtual void childrenChanged() {}

 private:
  friend class Stage;
  void insertChild(Ptr child, std::size_t index);
  static void NotifyAdded(DisplayObject& object, Stage* stage);
  static void NotifyRemoved(DisplayObject& object);
  std::vector<Ptr> children_;
  bool mouseChildren_ = true;
  std::weak_ptr<DisplayObject> hitArea_;
};

}  // namespace rt
