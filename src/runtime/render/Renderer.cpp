/*
 * Flattens a display tree into draw entries in painting order. The flatten overloads end in one
 * that sets the state of the run (target list, quality, raster choices); visit then goes down the
 * tree, combining transforms, alpha and filters, and addLeaf finds or makes each leaf's bitmap and
 * appends its entry. That state lives in members, so one Renderer can flatten only one tree at a
 * time. The list returned for a stage is the member list, which the next stage flattened
 * overwrites.
 */
#include "runtime/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Clip.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/PartGraphic.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextLabel.h"
#include "runtime/render/Bitmap.h"
#include "runtime/render/DrawableArt.h"
#include "runtime/render/TextLayout.h"

namespace rt {

Renderer::Renderer() {
  TextLayout::InstallMeasurer();
}

const DrawList& Renderer::flatten(const Stage& stage, double deviceScale,
                                  const MotionHistory& motion, double t) {
  // Outside [0, 1), at NaN too, the tree is drawn as it is now. The pointer is cleared after the
  // run, so a later flatten without motion does not use this history.
  motion_ = t >= 0 && t < 1 ? &motion : nullptr;
  t_ = t;
  flatten(stage, deviceScale);
  motion_ = nullptr;
  return list_;
}

const DrawList& Renderer::flatten(const Stage& stage, double deviceScale) {
  list_.deviceScale = deviceScale;
  list_.width = static_cast<int>(std::lround(Stage::kWidth * deviceScale));
  list_.height = static_cast<int>(std::lround(Stage::kHeight * deviceScale));
  flatten(stage, Matrix::scaling(deviceScale, deviceScale), stage.quality(), list_);
  return list_;
}

void Renderer::flatten(const DisplayObject& root, const Matrix& rootToDevice, StageQuality quality,
                       DrawList& out) {
  out.entries.clear();
  out.quality = quality;
  out_ = &out;
  quality_ = quality;
  // The exact bucket comes from out.deviceScale, so a caller passing its own list must set that
  // before the call.
  raster_ = RasterQuality::For(quality, out.deviceScale);
  visit(root, rootToDevice, 1.0, nullptr, 0, motion_ != nullptr);
  // The caller's list may not outlive the call, so no pointer to it is kept.
  out_ = &list_;
  cache_.endFrame();
}

const FilterChain& Renderer::chainFor(const DisplayObject& object, const FilterChain* parent,
                                      int depth) {
  while (chains_.size() <= static_cast<std::size_t>(depth)) chains_.emplace_back();
  // The parent's chain was built at a smaller depth, so refilling this slot for one sibling after
  // another does not overwrite a chain still in use further up.
  FilterChain& chain = chains_[static_cast<std::size_t>(depth)];
  chain.clear();
  // The object's own filters act first; its ancestors' act on the result.
  chain.appendAll(object.filters());
  if (parent) {
    for (const Filter& f : parent->steps()) chain.append(f);
  }
  return chain;
}

void Renderer::visit(const DisplayObject& object, const Matrix& parentToDevice, double parentAlpha,
                     const FilterChain* filters, int depth, bool between) {
  if (!object.visible()) return;
  between = between && object.interpolated();
  Matrix local;
  double ownAlpha = 0;
  // `between` starts out true only when motion_ is set, so motion_ is not null when this call is
  // made.
  const bool blended = between && motion_->between(object, t_, local, ownAlpha);
  if (!blended) ownAlpha = object.alpha();
  // An object's own alpha is capped before multiplying, so it cannot make up for a faint parent:
  // 0.5 above an alpha of 2 stays 0.5.
  const double alpha = parentAlpha * std::min(1.0, ownAlpha);
  if (!(alpha > 0)) return;
  const Matrix toDevice = (blended ? local : object.localMatrix()).then(parentToDevice);
  const FilterChain* chain = object.filters().empty() ? filters : &chainFor(object, filters, depth);
  if (const auto* container = object.asContainer()) {
    // What a timeline placed is drawn where it is now when the clip jumped to another frame.
    if (const Clip* clip = object.asClip(); between && clip && motion_->timelineJumped(*clip)) {
      between = false;
    }
    for (const auto& child : container->children()) {
      if (child) visit(*child, toDevice, alpha, chain, depth + 1, between);
    }
    return;
  }
  addLeaf(object, toDevice, alpha, chain ? *chain : noFilters_);
}

void Renderer::addLeaf(const DisplayObject& object, const Matrix& toDevice, double alpha,
                       const FilterChain& filters) {
  // Rasterise at the larger of the two axis scales, so neither direction is blurred.
  const double shown = std::max(std::sqrt(toDevice.a * toDevice.a + toDevice.b * toDevice.b),
                                std::sqrt(toDevice.c * toDevice.c + toDevice.d * toDevice.d));
  // A leaf scaled to nothing on both axes shows nothing. The negated test also catches NaN.
  if (!(shown > 1e-6) || !std::isfinite(shown)) return;
  BitmapKey key;
  key.bucket = raster_.bucketOf(shown);
  key.filter = filters.key();
  key.quality = static_cast<uint8_t>(quality_);
  // The bucket's scale, not the shown one, so that all scales in a bucket share a bitmap. At high
  // quality, a shown scale of 1.5 that is not the device scale gives log2(1.5) * 4 = 2.34, bucket
  // 3, rasterised at 2^(3/4) = 1.68.
  const double scale = raster_.scaleOfBucket(key.bucket);

  const std::shared_ptr<const Bitmap>* bitmap = nullptr;
  if (const auto* part = dynamic_cast<const PartGraphic*>(&object)) {
    const VectorArt* art = part->art().get();
    if (!art) return;
    // Art is shared: every object that shows this part uses the same bitmap.
    key.content = BitmapKey::ArtContent(art->artId());
    const BitmapCache::Lookup hit = cache_.find(key, 0);
    if (hit.found) {
      bitmap = hit.bitmap;
    } else {
      const auto* drawable = dynamic_cast<const DrawableArt*>(art);
      // Art of another kind is stored as null, and the check further down then skips the leaf.
      bitmap = &cache_.store(
          key, 0, drawable ? rasterizer_.art(*drawable, scale, quality_, filters) : nullptr);
    }
  } else if (const auto* shape = dynamic_cast<const Shape*>(&object)) {
    key.content = BitmapKey::ObjectContent(object.id());
    const BitmapCache::Lookup hit = cache_.find(key, object.contentVersion());
    bitmap = hit.found
                 ? hit.bitmap
                 : &cache_.store(key, object.contentVersion(),
                                 rasterizer_.shape(shape->graphics(), scale, quality_, filters));
  } else if (const auto* label = dynamic_cast<const TextLabel*>(&object)) {
    key.content = BitmapKey::ObjectContent(object.id());
    const BitmapCache::Lookup hit = cache_.find(key, object.contentVersion());
    bitmap = hit.found ? hit.bitmap
                       : &cache_.store(key, object.contentVersion(),
                                       rasterizer_.text(*label, scale, quality_, filters));
  } else {
    return;
  }
  // A shape filled at zero opacity (a press catcher, a hit box shown) paints nothing.
  if (!*bitmap || (*bitmap)->isBlank()) return;
  DrawEntry& entry = out_->entries.emplace_back();
  // The entry shares ownership, so the list keeps its bitmap alive whatever the cache does later.
  entry.bitmap = *bitmap;
  // Undoes the raster scale before applying the shown one: a bitmap made at 1.68 and shown at 1.5
  // is drawn at about 0.89.
  entry.matrix = (*bitmap)->pixelToLocal().then(toDevice);
  entry.alpha = alpha;
}

}  // namespace rt
