#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/render/Bitmap.h"
#include "runtime/render/DrawList.h"

namespace rt {

class Renderer;
class Stage;

class WorkerPool;

// Paints a draw list with Cairo into an ARGB32 image of the list's device size: the stage's
// background colour first, then each entry through its matrix with its alpha, bilinear (nearest
// at low quality). For headless runs and screenshots; the picture matches SdlCompositor's.
//
// The image is painted in bands of kBandRows rows, shared out among a few threads; the bands do
// not depend on the number of threads, so the picture is the same on every machine.
class CairoCompositor {
 public:
  static constexpr uint32_t kBackground = 0x2B1D14;
  static constexpr int kBandRows = 64;

  // threads: 0 for one per core (up to 8), 1 to paint on the caller only.
  explicit CairoCompositor(int threads = 0);
  ~CairoCompositor();
  CairoCompositor(const CairoCompositor&) = delete;
  CairoCompositor& operator=(const CairoCompositor&) = delete;

  void composite(const DrawList& list);

  // The last composited image (premultiplied; opaque, since the background is).
  [[nodiscard]] const Bitmap* image() const { return image_.get(); }
  [[nodiscard]] uint32_t pixel(int x, int y) const { return image_ ? image_->pixel(x, y) : 0; }
  // Writes the last image as PNG; false when there is none or the file cannot be written.
  bool writePng(const std::filesystem::path& file) const;

 private:
  void paintBand(const DrawList& list, int band);
  std::unique_ptr<Bitmap> image_;
  std::unique_ptr<WorkerPool> pool_;
  std::vector<Rect> extents_;  // each entry's device bounding box, for the bands to test
};

// Renders the stage at `scale` device pixels per stage pixel and writes it as PNG
// (--screenshot). The renderer's cache is reused when one is given.
bool WriteStagePng(const Stage& stage, double scale, const std::filesystem::path& file);
bool WriteStagePng(Renderer& renderer, const Stage& stage, double scale,
                   const std::filesystem::path& file);

}  // namespace rt
