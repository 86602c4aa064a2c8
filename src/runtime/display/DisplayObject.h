#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/EventDispatcher.h"
#include "runtime/display/Filter.h"
#include "runtime/display/Geometry2D.h"

namespace rt {

class Button;
class Clip;
class DisplayObjectContainer;
class Stage;

// A node of the display tree, with the classic runtime's transform, look and hit-test model.
// Objects are made with std::make_shared; a container owns its children; parent() and stage() are
// plain pointers, cleared when the object leaves. The renderer reads the tree; this class knows
// nothing of how it is drawn.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  ~DisplayObject() override;

  // Transform. Rotation in degrees, clockwise on the y-down stage; negative scales mirror.
  [[nodiscard]] double x() const { return x_; }
  [[nodiscard]] double y() const { return y_; }
  [[nodiscard]] double rotation() const { return rotation_; }
  [[nodiscard]] double scaleX() const { return scaleX_; }
  [[nodiscard]] double scaleY() const { return scaleY_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double px, double py);
  // The classic runtime keeps rotation in (-180, 180].
  void setRotation(double degrees);
  void setScaleX(double v);
  void setScaleY(double v);
  void setScale(double v);

  [[nodiscard]] double alpha() const { return alpha_; }
  void setAlpha(double v) { alpha_ = v; }
  [[nodiscard]] bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  [[nodiscard]] const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  [[nodiscard]] const FilterList& filters() const { return filters_; }
  void setFilters(FilterList f);
  void addFilter(Filter f);
  [[nodiscard]] bool cacheAsBitmap() const { return cacheAsBitmap_; }
  void setCacheAsBitmap(bool v) { cacheAsBitmap_ = v; }
  // Whether a present between two logic steps may draw this object and what it holds part of
  // the way from the previous step (true), or only as it is now: what follows the pointer is
  // drawn as it is now, so that it never trails the pointer.
  [[nodiscard]] bool interpolated() const { return interpolated_; }
  void setInterpolated(bool v) { interpolated_ = v; }

  // Pointer: an object with mouseEnabled false is never the target of a pointer event; clicks
  // pass through it to what lies below (its children may still be targets).
  [[nodiscard]] bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  // Whether pointer events can target this kind of object (containers, buttons, labels);
  // plain shapes and art parts pass their hits to their parent.
  [[nodiscard]] virtual bool isInteractive() const { return false; }

  // What kind of node this is, without a dynamic_cast: the tree walks of every frame ask often.
  [[nodiscard]] virtual DisplayObjectContainer* asContainer() { return nullptr; }
  [[nodiscard]] virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
  [[nodiscard]] virtual Clip* asClip() { return nullptr; }
  [[nodiscard]] virtual const Clip* asClip() const { return nullptr; }
  [[nodiscard]] virtual Button* asButton() { return nullptr; }

  [[nodiscard]] DisplayObjectContainer* parent() const { return parent_; }
  [[nodiscard]] Stage* stage() const { return stage_; }
  [[nodiscard]] uint64_t id() const { return id_; }

  // The local transform (scale, rotate, translate) and the transform to the stage.
  [[nodiscard]] const Matrix& localMatrix() const;
  [[nodiscard]] Matrix concatenatedMatrix() const;
  void setLocalMatrix(const Matrix& m);
  [[nodiscard]] Point localToGlobal(Point local) const;
  [[nodiscard]] Point globalToLocal(Point global) const;

  // Bounds of this object's content and descendants, in the coordinates of `space` (this object's
  // own when null). Width and height are the bounds in the parent's coordinates; setting them
  // changes the scale, as in the classic runtime.
  [[nodiscard]] Rect getBounds(const DisplayObject* space) const;
  [[nodiscard]] double width() const;
  [[nodiscard]] double height() const;
  void setWidth(double w);
  void setHeight(double h);

  // Whether a stage point hits this object: its bounds on the stage, or with shapeFlag the drawn
  // shapes themselves (rotated and mirrored as shown). Ignores visibility, as the classic runtime.
  [[nodiscard]] bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;

  // Content of a leaf, in local coordinates. Containers answer for their children instead.
  [[nodiscard]] virtual Rect contentBounds() const { return {}; }
  [[nodiscard]] virtual bool contentContains(Point /*local*/) const { return false; }
  // Changes whenever what the object draws (not its transform) changes; renderers key caches on
  // (id, contentVersion).
  [[nodiscard]] uint64_t contentVersion() const { return contentVersion_; }

  // Timeline ownership: a clip's timeline moves the children it placed until code moves them.
  [[nodiscard]] bool movedByCode() const { return movedByCode_; }
  void setTransformFromTimeline(double px, double py, double rot, double sx, double sy,
                                double a, bool vis);

  // Live display objects, counted to catch leaks and cycles (reported at exit in debug builds).
  [[nodiscard]] static int64_t LiveCount();

  // Dispatches an event at this object and, if it bubbles, up through its ancestors.
  void dispatchEvent(Event& event);

 protected:
  void touchContent() { ++contentVersion_; }
  virtual Rect boundsIn(const Matrix& toSpace) const;
  // Whether the drawn shapes hit a stage point when this object is shown with `toStage`.
  virtual bool hitShapeWith(const Matrix& toStage, Point stagePoint) const;

 private:
  friend class DisplayObjectContainer;
  friend class Button;
  friend class Stage;
  DisplayObject* asDisplayObject() override { return this; }
  void markMoved();

  double x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1;
  double alpha_ = 1;
  bool visible_ = true;
  bool cacheAsBitmap_ = false;
  bool interpolated_ = true;
  bool mouseEnabled_ = true;
  bool movedByCode_ = false;
  std::string name_;
  FilterList filters_;
  DisplayObjectContainer* parent_ = nullptr;
  Stage* stage_ = nullptr;
  uint64_t id_;
  uint64_t contentVersion_ = 0;
  mutable Matrix localMatrix_;
  mutable bool matrixDirty_ = false;
};

}  // namespace rt
