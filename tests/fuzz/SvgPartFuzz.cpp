// Feeds arbitrary bytes to the SVG art loader as one file: it loads or is refused, and every
// part with an id gives finite bounds and answers hit tests (which rasterise it), never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "runtime/display/VectorArt.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/render/SvgDocument.h"

namespace {

const fuzzsupport::ScratchFolder& Scratch() {
  static const fuzzsupport::ScratchFolder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto file = Scratch().write("art.svg", text);
  rt::DebugLog log;
  const auto doc = rt::SvgDocument::Load(file, log);
  if (!doc) return 0;
  // The ids the text names (a few at most), and one it surely does not.
  std::size_t at = 0;
  for (int found = 0; found < 4 && (at = text.find("id=\"", at)) != std::string::npos; ++found) {
    at += 4;
    const std::size_t end = text.find('"', at);
    if (end == std::string::npos || end - at > 64) break;
    const std::string id = text.substr(at, end - at);
    if (!doc->hasElement(id)) continue;
    const auto part = doc->part(id, {1.5, -2});
    if (!part) continue;
    const rt::Rect box = part->bounds();
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) ||
        !std::isfinite(box.height)) {
      std::abort();
    }
    (void)part->containsPoint({box.x + box.width / 2, box.y + box.height / 2});
  }
  (void)doc->part("no such id", {});
  return 0;
}
