/*
 * Turns the layers of a clip entry into makers, functions that each produce a fresh child whenever
 * a clip is constructed. Build visits each layer's content with a LayerBuilder, which resolves art
 * parts at once but captures only names for sub-clips and registered classes, so those are looked
 * up when the maker runs. Along the way it collects the names that layers refer to, and a layer
 * without a maker becomes an error message instead.
 */
#include "runtime/assets/TimelineBuilder.h"

#include "runtime/assets/AssetCatalog.h"
#include "runtime/assets/StyledButton.h"
#include "runtime/display/Button.h"
#include "runtime/display/PartGraphic.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextLabel.h"
#include "runtime/display/VectorArt.h"

namespace rt {
namespace {

using Maker = std::function<std::shared_ptr<DisplayObject>()>;

// The weak pointer keeps a timeline from holding the catalog alive; once the catalog is gone the
// maker yields null, which Clip accepts as an empty layer.
Maker SubClipMaker(std::weak_ptr<const AssetCatalog> catalog, std::string className) {
  return [catalog = std::move(catalog), className = std::move(className)] {
    auto c = catalog.lock();
    return c ? c->create(className) : nullptr;
  };
}

// All graphics from one maker share the same art; only the PartGraphic around it is new each time.
Maker PartMaker(std::shared_ptr<const VectorArt> art) {
  return [art = std::move(art)] { return std::make_shared<PartGraphic>(art); };
}

Maker ShapeMaker(const ShapeSpec& s) {
  return [s] {
    auto shape = std::make_shared<Shape>();
    Graphics& g = shape->graphics();
    if (s.line) g.lineStyle(s.lineWidth, *s.line);
    g.beginFill(s.fill, s.alpha);
    switch (s.type) {
      case ShapeSpec::Type::Rect:
        g.drawRect(s.x, s.y, s.width, s.height);
        break;
      case ShapeSpec::Type::RoundRect:
        // The corner arguments are twice the radius: a radius of 8 passes 16 and 16.
        g.drawRoundRect(s.x, s.y, s.width, s.height, 2 * s.radius, 2 * s.radius);
        break;
      case ShapeSpec::Type::Ellipse:
        g.drawEllipse(s.x, s.y, s.width, s.height);
        break;
    }
    g.endFill();
    return shape;
  };
}

Maker LabelMaker(const LabelSpec& l) {
  return [l] { return std::make_shared<TextLabel>(l.text, l.style, l.width, l.height); };
}

// Lives for one layer only and holds references into Build's locals, so the makers it returns
// capture copies and never the builder itself.
class LayerBuilder {
 public:
  LayerBuilder(const TimelineBuilder::ArtLookup& art, std::weak_ptr<const AssetCatalog> catalog,
               TimelineBuilder::Layer& info, std::vector<std::string>& classRefs)
      : art_(art), catalog_(std::move(catalog)), info_(info), classRefs_(classRefs) {}

  // Null (with `error`) when the layer cannot be made.
  Maker operator()(const PartRef& ref) {
    auto art = art_(ref, error);
    return art ? PartMaker(std::move(art)) : Maker{};
  }
  Maker operator()(const ClipRef& ref) {
    info_.clipRefs.push_back(ref.className);
    return SubClipMaker(catalog_, ref.className);
  }
  Maker operator()(const ClassRef& ref) {
    classRefs_.push_back(ref.className);
    return [catalog = catalog_, className = ref.className]() -> std::shared_ptr<DisplayObject> {
      auto c = catalog.lock();
      return c ? c->createRegistered(className) : nullptr;
    };
  }
  Maker operator()(const ButtonSpec& b) {
    // A named style takes precedence: the entry's own looks are then not visited, and their clip
    // references are not recorded.
    if (!b.style.empty()) {
      return [b] { return std::shared_ptr<DisplayObject>(StyledButton::Make(b)); };
    }
    Maker looks[4];
    const std::optional<LookRef>* refs[4] = {&b.up, &b.over, &b.down, &b.hit};
    for (int i = 0; i < 4; ++i) {
      // An omitted look is no failure: its maker stays empty and Button receives null, falling
      // back to the up look.
      if (!*refs[i]) continue;
      looks[i] = std::visit([this](const auto& r) { return (*this)(r); }, **refs[i]);
      // A look that was given but has no maker drops the whole button; the nested call has already
      // set `error`.
      if (!looks[i]) return {};
    }
    return [up = looks[0], over = looks[1], down = looks[2], hit = looks[3]] {
      // The makers run per button, so no two buttons share a look object, which could have only
      // one parent.
      auto make = [](const Maker& m) { return m ? m() : nullptr; };
      return std::shared_ptr<DisplayObject>(
          std::make_shared<Button>(make(up), make(over), make(down), make(hit)));
    };
  }
  Maker operator()(const LabelSpec& l) { return LabelMaker(l); }
  Maker operator()(const ShapeSpec& s) { return ShapeMaker(s); }

  std::string error;

 private:
  const TimelineBuilder::ArtLookup& art_;
  std::weak_ptr<const AssetCatalog> catalog_;
  TimelineBuilder::Layer& info_;
  std::vector<std::string>& classRefs_;
};

}  // namespace

TimelineBuilder::Result TimelineBuilder::Build(const ClipEntrySpec& spec, const ArtLookup& art,
                                               std::weak_ptr<const AssetCatalog> catalog,
                                               std::vector<std::string>& errors) {
  Result result;
  result.timeline = std::make_shared<Timeline>();
  Timeline& t = *result.timeline;
  t.className = spec.className;
  t.totalFrames = spec.frames;
  t.labels = spec.labels;
  for (const LayerSpec& layerSpec : spec.layers) {
    Layer info;
    info.description = layerSpec.describe();
    LayerBuilder builder(art, catalog, info, result.classRefs);
    // Visited as an lvalue, so that the `error` set during the visit can still be read from this
    // builder.
    Maker make = std::visit(builder, layerSpec.content);
    if (!make) {
      errors.push_back(info.description + ": " + builder.error);
      continue;
    }
    // Both lists grow together, after the check, so equal indices mean the same layer: if the
    // second of three fails, index 1 is the third in both.
    t.layers.push_back(TimelineLayer{layerSpec.name, std::move(make), layerSpec.frames});
    result.layers.push_back(std::move(info));
  }
  return result;
}

}  // namespace rt
