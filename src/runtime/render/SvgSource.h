#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/display/Geometry2D.h"

typedef struct _cairo cairo_t;
typedef struct _RsvgHandle RsvgHandle;

namespace rt {

// An open SVG file: the librsvg handle that its parts are measured and drawn with. Elements are
// addressed in the file's own user units (one unit is one stage pixel at scale 1), with the
// transforms of their ancestors applied, so a part lies where the file shows it.
//
// Elements that the file does not draw itself (those in <defs>, meant for <use>) are reached
// through a copy of the file that places a <use> of every id at the root; their own user space
// then is the file's.
class SvgSource {
 public:
  // Takes ownership of the handle.
  SvgSource(RsvgHandle* handle, std::filesystem::path file);
  ~SvgSource();
  SvgSource(const SvgSource&) = delete;
  SvgSource& operator=(const SvgSource&) = delete;

  struct Placement {
    Rect ink;           // fill and stroke, as drawn, in user units
    std::string layer;  // the element to draw for it
  };

  [[nodiscard]] const std::filesystem::path& file() const { return file_; }
  [[nodiscard]] bool hasElement(const std::string& id) const;
  // Where the element lies and what to draw for it; nullopt when it is missing or draws nothing.
  [[nodiscard]] std::optional<Placement> locate(const std::string& id);
  // Draws a layer (an element and its subtree) in user units into `cr`. Crisp draws without
  // antialiasing, through a second handle that asks every shape for crisp edges.
  void render(cairo_t* cr, const std::string& layer, bool crisp) const;

 private:
  [[nodiscard]] std::optional<Rect> layerInk(const std::string& layer) const;
  [[nodiscard]] Rect drawnExtent(const Rect& ink, const std::string& layer) const;
  [[nodiscard]] RsvgHandle* crispHandle() const;
  [[nodiscard]] RsvgHandle* handleFromText() const;
  bool instantiate();

  RsvgHandle* handle_;
  mutable RsvgHandle* crisp_ = nullptr;
  mutable bool crispTried_ = false;
  std::filesystem::path file_;
  Rect viewport_;
  bool instanced_ = false;
  std::string text_;  // the instanced copy, once made
};

}  // namespace rt
