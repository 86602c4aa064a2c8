/*
 * Loads an SVG file through librsvg and hands out its elements as drawable parts. Load checks and
 * parses the file, then wraps the handle in an SvgSource that the document and its parts share, so
 * a part can outlive the document.
 */
#include "runtime/render/SvgDocument.h"

#include <librsvg/rsvg.h>

#include <map>
#include <tuple>

#include "runtime/platform/DebugLog.h"
#include "runtime/render/SvgPart.h"
#include "runtime/render/SvgSource.h"

namespace rt {
namespace {

// The librsvg-backed document; parts are made on first ask and kept, one per (id, pivot).
class RsvgDocument final : public SvgDocument {
 public:
  explicit RsvgDocument(std::shared_ptr<SvgSource> source) : source_(std::move(source)) {}

  bool hasElement(const std::string& id) const override { return source_->hasElement(id); }

  std::shared_ptr<const VectorArt> part(const std::string& id, Point pivot) override {
    // The pivot is compared exactly: one id asked for at (0, 0) and at (5, 0) gives two parts over
    // the same source.
    const auto key = std::make_tuple(id, pivot.x, pivot.y);
    if (auto it = parts_.find(key); it != parts_.end()) return it->second;
    // A missing id is not remembered, so each ask for it checks the source again.
    if (!source_->hasElement(id)) return nullptr;
    auto made = std::make_shared<const SvgPart>(source_, id, pivot);
    parts_.emplace(key, made);
    return made;
  }

  const std::filesystem::path& file() const override { return source_->file(); }

 private:
  std::shared_ptr<SvgSource> source_;
  std::map<std::tuple<std::string, double, double>, std::shared_ptr<const SvgPart>> parts_;
};

}  // namespace

std::shared_ptr<SvgDocument> SvgDocument::Load(const std::filesystem::path& file, DebugLog& log) {
  // With an error code the check does not throw; a directory or an unreachable path also ends here
  // as false.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    log.write("svg: no such file: " + file.string());
    return nullptr;
  }
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
  if (!handle) {
    log.write("svg: cannot read " + file.string() + ": " +
              (error && error->message ? error->message : "unknown error"));
    if (error) g_error_free(error);
    return nullptr;
  }
  if (error) g_error_free(error);
  return std::make_shared<RsvgDocument>(std::make_shared<SvgSource>(handle, file));
}

}  // namespace rt
