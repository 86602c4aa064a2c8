#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/display/Geometry2D.h"
#include "runtime/display/TextLabel.h"
#include "runtime/display/Timeline.h"

namespace rt {

// What a clip or screen manifest says, checked and with every layer's frames baked, before any
// art is looked up. The asset library turns these into timelines.

// "file.svg#id": a part of an art file (the path relative to art/).
struct PartRef {
  std::string file;
  std::string id;
  Point pivot;
};

// Another clip or screen entry of the library.
struct ClipRef {
  std::string className;
};

// An object of a game class made by the class registry.
struct ClassRef {
  std::string className;
};

// A button look from art: a part or a sub-clip.
using LookRef = std::variant<PartRef, ClipRef>;

struct ButtonSpec {
  // The shared style ("wood", "paper", "red"), drawn by the library; empty for looks from art.
  std::string style;
  std::string caption;
  double width = 160;
  double height = 44;
  double size = 22;
  std::optional<LookRef> up, over, down, hit;
};

struct LabelSpec {
  std::string text;
  TextLabel::Style style;
  double width = 100;
  double height = 20;
};

struct ShapeSpec {
  enum class Type { Rect, RoundRect, Ellipse };
  Type type = Type::Rect;
  double x = 0, y = 0, width = 0, height = 0, radius = 0;
  uint32_t fill = 0;
  double alpha = 1;
  std::optional<uint32_t> line;
  double lineWidth = 1;
};

struct LayerSpec {
  int index = 0;  // 1-based position in the manifest, for messages
  std::string name;
  std::variant<PartRef, ClipRef, ClassRef, ButtonSpec, LabelSpec, ShapeSpec> content;
  std::vector<TimelineFrameState> frames;

  // "layer 2 'wingLeft'", as messages name it.
  [[nodiscard]] std::string describe() const {
    std::string d = "layer " + std::to_string(index);
    if (!name.empty()) d += " '" + name + "'";
    return d;
  }
};

struct ClipEntrySpec {
  std::string className;
  int frames = 1;
  std::string base;  // empty: the registry's default clip class
  std::map<std::string, int> labels;
  std::vector<LayerSpec> layers;
};

}  // namespace rt
