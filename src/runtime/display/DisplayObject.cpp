/*
 * Keeps a display node's transform as separate position, rotation and scale values and answers
 * matrix, bounds and hit questions from them. Setters write a value and mark the cached local
 * matrix stale; localMatrix rebuilds it on the next read, and combining it with the parents' local
 * matrices gives the transform to the stage. Bounds and shape hits go through virtual functions
 * that take a matrix, so containers can extend them to their children. Events go to this object's
 * listeners and then, for bubbling types, up through its ancestors.
 */
#include "runtime/display/DisplayObject.h"

#include <atomic>
#include <cmath>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"

namespace rt {
namespace {

std::atomic<int64_t> g_liveObjects{0};
std::atomic<uint64_t> g_nextId{1};

// Folds an angle into (-180, 180]: 270 becomes -90, and both 540 and -180 become 180. NaN and
// infinities give 0.
double NormalizedRotation(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  double r = std::fmod(degrees, 360.0);
  if (r > 180) r -= 360;
  if (r <= -180) r += 360;
  return r;
}

}  // namespace

DisplayObject::DisplayObject() : id_(g_nextId++) { ++g_liveObjects; }
DisplayObject::~DisplayObject() { --g_liveObjects; }

int64_t DisplayObject::LiveCount() { return g_liveObjects.load(); }

void DisplayObject::markMoved() {
  movedByCode_ = true;
  matrixDirty_ = true;
}

void DisplayObject::setX(double v) {
  x_ = v;
  markMoved();
}
void DisplayObject::setY(double v) {
  y_ = v;
  markMoved();
}
void DisplayObject::setPosition(double px, double py) {
  x_ = px;
  y_ = py;
  markMoved();
}
void DisplayObject::setRotation(double degrees) {
  rotation_ = NormalizedRotation(degrees);
  markMoved();
}
void DisplayObject::setScaleX(double v) {
  scaleX_ = v;
  markMoved();
}
void DisplayObject::setScaleY(double v) {
  scaleY_ = v;
  markMoved();
}
void DisplayObject::setScale(double v) {
  scaleX_ = v;
  scaleY_ = v;
  markMoved();
}

// Writes the fields directly instead of through the setters, because markMoved would flag the
// object as moved by code.
void DisplayObject::setTransformFromTimeline(double px, double py, double rot, double sx,
                                             double sy, double a, bool vis) {
  x_ = px;
  y_ = py;
  rotation_ = NormalizedRotation(rot);
  scaleX_ = sx;
  scaleY_ = sy;
  alpha_ = a;
  visible_ = vis;
  matrixDirty_ = true;
}

void DisplayObject::setFilters(FilterList f) {
  filters_ = std::move(f);
  touchContent();
}

void DisplayObject::addFilter(Filter f) {
  filters_.push_back(std::move(f));
  touchContent();
}

const Matrix& DisplayObject::localMatrix() const {
  if (matrixDirty_) {
    localMatrix_ = Matrix::compose(x_, y_, rotation_, scaleX_, scaleY_);
    matrixDirty_ = false;
  }
  return localMatrix_;
}

void DisplayObject::setLocalMatrix(const Matrix& m) {
  // Decompose as the classic runtime does: scale from the column lengths, rotation from the
  // first column, mirroring carried by scaleY's sign when the determinant is negative.
  x_ = m.tx;
  y_ = m.ty;
  scaleX_ = std::sqrt(m.a * m.a + m.b * m.b);
  scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
  if (m.determinant() < 0) scaleY_ = -scaleY_;
  rotation_ = NormalizedRotation(std::atan2(m.b, m.a) * 180.0 / 3.14159265358979323846);
  movedByCode_ = true;
  // The given matrix is cached as it is, so a skew survives until a later setter marks it stale;
  // it is then rebuilt from the five values, which cannot hold one.
  localMatrix_ = m;
  matrixDirty_ = false;
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = localMatrix();
  for (const DisplayObject* p = parent_; p != nullptr; p = p->parent_) {
    m = m.then(p->localMatrix());
  }
  return m;
}

Point DisplayObject::localToGlobal(Point local) const { return concatenatedMatrix().apply(local); }

Point DisplayObject::globalToLocal(Point global) const {
  return concatenatedMatrix().inverted().apply(global);
}

Rect DisplayObject::boundsIn(const Matrix& toSpace) const {
  const Rect content = contentBounds();
  // An all-zero rectangle means no content; it is returned unmapped, as a translation would turn
  // it into a point that looks like real bounds.
  if (content.width == 0 && content.height == 0 && content.x == 0 && content.y == 0) return {};
  return toSpace.applyToRect(content);
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
  if (space == nullptr || space == this) return boundsIn(Matrix{});
  // Goes up to the stage, then down again through the inverse of the other object's transform.
  const Matrix toSpace = concatenatedMatrix().then(space->concatenatedMatrix().inverted());
  return boundsIn(toSpace);
}

double DisplayObject::width() const { return boundsIn(localMatrix()).width; }
double DisplayObject::height() const { return boundsIn(localMatrix()).height; }

void DisplayObject::setWidth(double w) {
  // Measured with the rotation but at scale 1, so the ratio is the new scale itself: unrotated
  // content 50 wide, set to 100, gets scaleX 2 whatever its scale was. Zero width leaves the scale
  // alone.
  const double current = boundsIn(Matrix::rotationDegrees(rotation_)).width;
  if (current > 0) setScaleX(w / current);
}

void DisplayObject::setHeight(double h) {
  const double current = boundsIn(Matrix::rotationDegrees(rotation_)).height;
  if (current > 0) setScaleY(h / current);
}

bool DisplayObject::hitShapeWith(const Matrix& toStage, Point stagePoint) const {
  return contentContains(toStage.inverted().apply(stagePoint));
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
  if (shapeFlag) return hitShapeWith(concatenatedMatrix(), {stageX, stageY});
  const Rect bounds = boundsIn(concatenatedMatrix());
  return !(bounds.width == 0 && bounds.height == 0 && bounds.x == 0 && bounds.y == 0) &&
         bounds.contains({stageX, stageY});
}

void DisplayObject::dispatchEvent(Event& event) {
  if (event.target == nullptr) event.target = this;
  // The chain is fixed before any handler runs, so a handler that moves or removes objects does
  // not change who hears this event.
  struct Link {
    std::shared_ptr<DisplayObject> keepAlive;  // empty for objects not owned by a shared_ptr
    DisplayObject* object;
  };
  // Ordered from this object up to the root; the shared pointers keep the links alive even if a
  // handler drops the last other reference.
  std::vector<Link> chain;
  chain.push_back({weak_from_this().lock(), this});
  if (EventBubbles(event.type)) {
    for (DisplayObject* p = parent_; p != nullptr; p = p->parent_) {
      chain.push_back({p->weak_from_this().lock(), p});
    }
  }
  for (const Link& link : chain) {
    link.object->invokeListeners(event);
    if (event.propagationStopped) break;
  }
}

}  // namespace rt
