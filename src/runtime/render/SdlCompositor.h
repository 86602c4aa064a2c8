#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/render/DrawList.h"

struct SDL_Renderer;

namespace rt {

// Paints a draw list on an SDL_Renderer (the window, on the GPU). Bitmaps are uploaded once as
// premultiplied textures: small ones packed into shared atlas pages (so runs of entries draw in
// one SDL_RenderGeometry call), large ones as textures of their own, made and filled through a
// TextureStore (in the window's own pixel order on OpenGL). A driver waits for the
// frames in flight that read a texture before it changes it, so a frame's bitmaps are all
// uploaded before it draws, and when a frame brings only a few new ones (a label's new text) they
// go on a small texture each rather than on a page being drawn; those are gathered on a page once
// there are many. A texture's space is reclaimed once its bitmap is gone (bitmaps are keyed by
// serial and watched through weak pointers). Each entry is a textured quad with its full affine and
// its alpha as vertex colour, blended as premultiplied colour (ONE, ONE_MINUS_SRC_ALPHA), sampled
// linearly or (at low quality) nearest; an entry drawn pixel for pixel is sampled nearest at any
// quality, which gives the same pixels for less work. Atlas pages whose space is mostly that of
// bitmaps gone are packed afresh before another page is opened. What opaque pictures drawn pixel
// for pixel cover whole, cell by cell (OcclusionGrid), is not drawn beneath them: a software
// rasteriser pays for every pixel. The picture matches CairoCompositor's.
class SdlCompositor {
 public:
  static constexpr int kPageSize = 2048;
  // Bitmaps with a side above this get their own texture.
  static constexpr int kLargestPacked = 512;
  static constexpr int kMaxPages = 8;

  explicit SdlCompositor(SDL_Renderer* renderer);
  ~SdlCompositor();
  SdlCompositor(const SdlCompositor&) = delete;
  SdlCompositor& operator=(const SdlCompositor&) = delete;

  // Fills the stage's rectangle (the list's size, its top-left at the offset in render-target
  // pixels) with the background colour, unless the caller has (a clear is cheaper than a fill),
  // and paints the entries into it, clipped to it. Leaves the rest of the target alone and does
  // not present.
  void composite(const DrawList& list, int offsetX = 0, int offsetY = 0,
                 bool fillBackground = true);

  // Draws, into a render target that is cleared before its next frame, what a frame draws: a
  // texture of its own copied and blended pixel for pixel, a small one sampled pixel for pixel
  // and smoothly; and opens the atlas page that the first frame's bitmaps will go on, of
  // FirstPageSide() for the render target. A GL driver that compiles its drawing on first use
  // (Mesa's software one: tens of milliseconds) has done it then rather than in the first frame.
  void warmUp();

  // The side of the first atlas page for a render target of w x h pixels: room for twice its
  // area (a screen's worth of small bitmaps), a power of two from 512 to `largest`. A driver
  // clears all of a new texture (Mesa's software one: 10 ms for a 2048 page on a slow machine),
  // and a window at scale 1 needs no more than a 1024 page.
  [[nodiscard]] static int FirstPageSide(int w, int h, int largest);

  // Reads back a rectangle of the render target as 0xAARRGGBB pixels, row by row (tests,
  // screenshots of the window). False when SDL cannot read it.
  bool readPixels(int x, int y, int width, int height, std::vector<uint32_t>& out) const;

  // Statistics of the last composite, and of the textures held.
  [[nodiscard]] int lastDrawCalls() const;
  [[nodiscard]] int lastQuadCount() const;
  // Of those, the quads drawn pixel for pixel and so sampled at the nearest texel.
  [[nodiscard]] int lastNearestQuadCount() const;
  // The device pixels of entries not drawn, as opaque pictures drawn pixel for pixel over them
  // hide them.
  [[nodiscard]] int64_t lastHiddenPixelCount() const;
  [[nodiscard]] int textureCount() const;
  [[nodiscard]] std::size_t residentCount() const;
  [[nodiscard]] uint64_t uploadCount() const;
  // Uploads to a texture that had been drawn from (a few new bitmaps never make one).
  [[nodiscard]] uint64_t writesToDrawnTextures() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace rt
