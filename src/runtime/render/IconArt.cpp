/*
 * Reads an SVG through librsvg and draws it into square bitmaps. Load() hands the parsed drawing
 * to an IconArt, which holds it until destroyed, so render() can be called for many sizes without
 * reading the file again.
 */
#include "runtime/render/IconArt.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>

#include "runtime/render/Bitmap.h"

namespace rt {

std::unique_ptr<IconArt> IconArt::Load(const std::filesystem::path& svgFile, std::string& error) {
  std::error_code ec;
  // The error_code overload reports a failed lookup as "not a file" instead of throwing.
  if (!std::filesystem::is_regular_file(svgFile, ec)) {
    error = "no such file: " + svgFile.string();
    return nullptr;
  }
  GError* failure = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(svgFile.c_str(), &failure);
  if (!handle) {
    error = "cannot read " + svgFile.string() + ": " +
            (failure && failure->message ? failure->message : "not an SVG");
    if (failure) g_error_free(failure);
    return nullptr;
  }
  if (failure) g_error_free(failure);
  // The constructor is private, so make_unique cannot reach it. The object takes over the handle's
  // reference, which the destructor gives back.
  return std::unique_ptr<IconArt>(new IconArt(handle));
}

IconArt::~IconArt() {
  g_object_unref(handle_);
}

std::unique_ptr<Bitmap> IconArt::render(int size) const {
  size = std::clamp(size, 1, kMaxSize);
  auto icon = std::make_unique<Bitmap>(size, size);
  cairo_t* cr = cairo_create(icon->surface());
  const RsvgRectangle square{0, 0, static_cast<double>(size), static_cast<double>(size)};
  GError* failure = nullptr;
  const bool drawn = rsvg_handle_render_document(handle_, cr, &square, &failure) != FALSE;
  if (failure) g_error_free(failure);
  cairo_destroy(cr);
  icon->flush();
  // A drawing that failed part way is discarded rather than returned half done.
  if (!drawn) return nullptr;
  return icon;
}

bool IconArt::WritePng(const Bitmap& icon, const std::filesystem::path& file) {
  return cairo_surface_write_to_png(icon.surface(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace rt
