#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/display/Geometry2D.h"

namespace rt {

class DebugLog;
class VectorArt;

// One SVG file of art, parsed once. Its parts are the elements with an id; each part becomes a
// VectorArt that the renderer rasterises (at the scale it is shown, cached) and that answers hit
// tests from its own pixels.
class SvgDocument {
 public:
  // Null when the file is missing or is not a readable SVG (a debug-log line says which).
  [[nodiscard]] static std::shared_ptr<SvgDocument> Load(const std::filesystem::path& file,
                                                         DebugLog& log);
  virtual ~SvgDocument() = default;
  [[nodiscard]] virtual bool hasElement(const std::string& id) const = 0;
  // The part with this id, with `pivot` (in SVG user units) as its origin; null when the id is
  // missing. The same (id, pivot) gives the same object.
  [[nodiscard]] virtual std::shared_ptr<const VectorArt> part(const std::string& id,
                                                              Point pivot = {}) = 0;
  [[nodiscard]] virtual const std::filesystem::path& file() const = 0;
};

}  // namespace rt
