// Feeds arbitrary bytes as an art file: loading it, and placing, hit-testing and rasterising the
// parts it names (the first few ids in the text, as a manifest would ask for them) never crash,
// whatever the file holds, and every part lies at finite coordinates.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzScratch.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/render/DrawableArt.h"
#include "runtime/render/FilterChain.h"
#include "runtime/render/Rasterizer.h"
#include "runtime/render/SvgDocument.h"

namespace {

constexpr int kMaxParts = 6;

void Use(const rt::DrawableArt& part) {
  const rt::Rect box = part.bounds();
  if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) ||
      !std::isfinite(box.height)) {
    std::abort();
  }
  (void)part.containsPoint({box.x + box.width / 2, box.y + box.height / 2});
  rt::Rasterizer rasterizer;
  const rt::FilterChain noFilters;
  for (const rt::StageQuality quality : {rt::StageQuality::High, rt::StageQuality::Low}) {
    (void)rasterizer.art(part, 1.5, quality, noFilters);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchFolder scratch;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto file = scratch.write("art.svg", text);
  rt::DebugLog log;
  const auto doc = rt::SvgDocument::Load(file, log);
  if (!doc) return 0;
  std::size_t at = 0;
  for (int found = 0; found < kMaxParts && (at = text.find("id=\"", at)) != std::string::npos;
       ++found) {
    at += 4;
    const std::size_t end = text.find('"', at);
    if (end == std::string::npos || end - at > 64) break;
    const std::string id = text.substr(at, end - at);
    if (!doc->hasElement(id)) continue;
    const auto part = std::dynamic_pointer_cast<const rt::DrawableArt>(doc->part(id, {1.5, -2}));
    if (!part) std::abort();  // the element is there, so its part is too
    Use(*part);
  }
  // An id the text never holds gives no part; the text may hold any id, so it is made up from
  // one that is longer than every id in the text.
  std::string absent = "absent";
  while (text.find(absent) != std::string::npos) absent += '-';
  if (doc->hasElement(absent) || doc->part(absent, {})) std::abort();
  return 0;
}
