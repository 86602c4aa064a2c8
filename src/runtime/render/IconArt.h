#pragma once

#include <filesystem>
#include <memory>
#include <string>

typedef struct _RsvgHandle RsvgHandle;

namespace rt {

class Bitmap;

// An icon drawn in SVG, rendered square at any pixel size: the whole drawing fitted into the
// square and centred. The window's icon and the desktop's icon files come from the same drawing
// through this class, so they always agree.
class IconArt {
 public:
  // Null, with `error` saying why, when the file is missing or is not a readable SVG.
  [[nodiscard]] static std::unique_ptr<IconArt> Load(const std::filesystem::path& svgFile,
                                                     std::string& error);
  ~IconArt();
  IconArt(const IconArt&) = delete;
  IconArt& operator=(const IconArt&) = delete;

  // The drawing at `size` x `size` pixels (clamped to 1 .. kMaxSize); null if librsvg fails.
  [[nodiscard]] std::unique_ptr<Bitmap> render(int size) const;
  // Writes a rendered icon as PNG; false when the file cannot be written.
  [[nodiscard]] static bool WritePng(const Bitmap& icon, const std::filesystem::path& file);

  static constexpr int kMaxSize = 4096;

 private:
  explicit IconArt(RsvgHandle* handle) : handle_(handle) {}
  RsvgHandle* handle_;
};

}  // namespace rt
