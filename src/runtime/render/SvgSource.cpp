/*
 * Measures and draws single elements of an SVG file through librsvg. locate() takes an element's
 * ink rectangle, narrows it to the pixels a trial drawing covers, and turns to a copy of the file
 * with added use elements when the element has no ink of its own. The layer name it returns is the
 * one to pass to render(), as it may name such a use element. Making the copy replaces handle_ and
 * drops crisp_, so that smooth and crisp drawing keep to the same document.
 */
#include "runtime/render/SvgSource.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace rt {
namespace {

const std::string kUsePrefix = "vandrelle-use-";

std::string Fragment(const std::string& id) {
  return "#" + id;
}

// The viewport that maps user units one to one: the viewBox itself when there is one.
Rect UnitViewport(RsvgHandle* handle) {
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox,
                                       &viewBox);
  // A viewBox without area counts as absent. One of 10 20 300 200 becomes that same viewport, so
  // user x 10 lands at x 10, neither shifted nor scaled.
  if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
    return {viewBox.x, viewBox.y, viewBox.width, viewBox.height};
  }
  // Without a viewBox nothing is scaled, so any viewport leaves the units alone.
  return {0, 0, 4096, 4096};
}

RsvgRectangle ToRsvg(const Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

// The values of every id attribute in the text (a plain scan: an id="..." or id='...' after
// white space).
std::set<std::string> IdsIn(const std::string& text) {
  std::set<std::string> ids;
  for (std::size_t at = text.find("id"); at != std::string::npos; at = text.find("id", at + 2)) {
    // White space before it rules out longer names that end the same way, such as data-id.
    if (at == 0 || !std::isspace(static_cast<unsigned char>(text[at - 1]))) continue;
    std::size_t i = at + 2;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) continue;
    const std::size_t close = text.find(text[i], i + 1);
    if (close == std::string::npos) break;
    // Empty ids are left out, and the set drops repeats, so an id gets one use element.
    if (close > i + 1) ids.insert(text.substr(i + 1, close - i - 1));
  }
  return ids;
}

void SetCrisp(RsvgHandle* handle) {
  // The !important outranks a shape-rendering that the file sets itself.
  static const char kCrisp[] = "* { shape-rendering: crispEdges !important; }";
  rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(kCrisp), sizeof(kCrisp) - 1,
                             nullptr);
}

}  // namespace

SvgSource::SvgSource(RsvgHandle* handle, std::filesystem::path file)
    : handle_(handle), file_(std::move(file)), viewport_(UnitViewport(handle)) {}

SvgSource::~SvgSource() {
  if (crisp_) g_object_unref(crisp_);
  g_object_unref(handle_);
}

bool SvgSource::hasElement(const std::string& id) const {
  if (id.empty()) return false;
  return rsvg_handle_has_sub(handle_, Fragment(id).c_str()) != FALSE;
}

std::optional<Rect> SvgSource::layerInk(const std::string& layer) const {
  const RsvgRectangle viewport = ToRsvg(viewport_);
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  if (!rsvg_handle_get_geometry_for_layer(handle_, Fragment(layer).c_str(), &viewport, &ink,
                                          &logical, &error)) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  const Rect r{ink.x, ink.y, ink.width, ink.height};
  // An element without area counts as not drawn, which sends locate() on to its use element.
  if (r.isEmpty()) return std::nullopt;
  return drawnExtent(r, layer);
}

std::optional<SvgSource::Placement> SvgSource::locate(const std::string& id) {
  if (!hasElement(id)) return std::nullopt;
  if (auto ink = layerInk(id)) return Placement{*ink, id};
  // Not drawn by the file itself: draw it through its <use>.
  if (!instantiate()) return std::nullopt;
  const std::string use = kUsePrefix + id;
  if (auto ink = layerInk(use)) return Placement{*ink, use};
  return std::nullopt;
}

bool SvgSource::instantiate() {
  // One copy serves all ids. A failure is not remembered, so a later call reads the file again.
  if (instanced_) return true;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // The last closing tag is the root's, as nested ones close earlier; what goes in before it is
  // outside every other element's transform.
  const std::size_t end = text.rfind("</svg>");
  if (!in || end == std::string::npos) return false;
  std::string uses;
  for (const std::string& id : IdsIn(text)) {
    uses += "<use id=\"" + kUsePrefix + id + "\" href=\"#" + id + "\"/>\n";
  }
  text.insert(end, uses);
  // handleFromText() parses text_, so it is set first; if that fails, handle_ stays as it was.
  text_ = std::move(text);
  RsvgHandle* instanced = handleFromText();
  if (!instanced) {
    text_.clear();
    return false;
  }
  g_object_unref(handle_);
  handle_ = instanced;
  // A crisp handle made from the file lacks the use elements; clearing the flag lets crispHandle()
  // build one from text_.
  if (crisp_) g_object_unref(crisp_);
  crisp_ = nullptr;
  crispTried_ = false;
  instanced_ = true;
  return true;
}

RsvgHandle* SvgSource::handleFromText() const {
  // The base lets relative references in the text resolve as they do from the file itself.
  GFile* base = g_file_new_for_path(file_.c_str());
  GInputStream* stream =
      g_memory_input_stream_new_from_data(text_.data(), static_cast<gssize>(text_.size()), nullptr);
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  if (error) g_error_free(error);
  g_object_unref(stream);
  g_object_unref(base);
  return handle;
}

Rect SvgSource::drawnExtent(const Rect& ink, const std::string& layer) const {
  // librsvg's ink rectangle of an unfilled stroke reaches out to the origin; the pixels the
  // element really covers (at one pixel per unit) give the true extent.
  constexpr double kLargest = 4096;
  constexpr double kFarthest = 1e8;  // beyond, pixel positions are no longer whole numbers
  // Written as a negated test so that NaN, which fails every comparison, also returns here.
  if (!(ink.width <= kLargest && ink.height <= kLargest && std::fabs(ink.left()) <= kFarthest &&
        std::fabs(ink.top()) <= kFarthest)) {
    return ink;
  }
  // Rounded outwards to whole pixels: ink from 10.4 to 12.6 gives x0 = 10 and w = 3.
  const int x0 = static_cast<int>(std::floor(ink.left()));
  const int y0 = static_cast<int>(std::floor(ink.top()));
  const int w = static_cast<int>(std::ceil(ink.right())) - x0;
  const int h = static_cast<int>(std::ceil(ink.bottom())) - y0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return ink;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, -x0, -y0);
  render(cr, layer, false);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int minX = w, minY = h, maxX = -1, maxY = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (data[y * stride + x] == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  cairo_surface_destroy(surface);
  // With no pixel covered, librsvg's rectangle stands.
  if (maxX < 0) return ink;
  // The covered pixels, never wider than librsvg's own answer where that one is right.
  const double l = std::max<double>(x0 + minX, ink.left());
  const double t = std::max<double>(y0 + minY, ink.top());
  const double r = std::min<double>(x0 + maxX + 1, ink.right());
  const double b = std::min<double>(y0 + maxY + 1, ink.bottom());
  return {l, t, r - l, b - t};
}

RsvgHandle* SvgSource::crispHandle() const {
  if (!crispTried_) {
    // Set before the attempt, so a failed load is not repeated on each draw; handle_ then stands
    // in.
    crispTried_ = true;
    if (instanced_) {
      crisp_ = handleFromText();
    } else {
      GError* error = nullptr;
      crisp_ = rsvg_handle_new_from_file(file_.c_str(), &error);
      if (error) g_error_free(error);
    }
    if (crisp_) SetCrisp(crisp_);
  }
  return crisp_ ? crisp_ : handle_;
}

void SvgSource::render(cairo_t* cr, const std::string& layer, bool crisp) const {
  // Both handles get the same viewport, so a layer lands in the same place either way.
  const RsvgRectangle viewport = ToRsvg(viewport_);
  GError* error = nullptr;
  rsvg_handle_render_layer(crisp ? crispHandle() : handle_, cr, Fragment(layer).c_str(), &viewport,
                           &error);
  if (error) g_error_free(error);
}

}  // namespace rt
