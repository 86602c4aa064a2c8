#include "runtime/render/SdlCompositor.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/render/Bitmap.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/OcclusionGrid.h"
#include "runtime/render/ShelfPacker.h"
#include "runtime/render/TextureStore.h"

namespace rt {
namespace {

// Sweeping for bitmaps that have gone, every this many frames.
constexpr uint64_t kSweepEvery = 30;
// A frame with at least this many bitmaps new to it (a screen coming in) packs them on atlas
// pages; fewer (a label's new text) get a texture each, so that pages being drawn are not
// written to.
constexpr int kNewPageBatch = 8;
// Textures of a bitmap each, at most; past this they are gathered on an atlas page.
constexpr int kMostSingles = 24;

struct Page {
  SDL_Texture* texture = nullptr;
  ShelfPacker packer{0, 0};
  int live = 0;
  int64_t goneArea = 0;  // what bitmaps gone since the last reset took, on an atlas page
  bool dedicated = false;
  bool sealed = false;                            // drawn from since its texture was made
  bool single = false;                            // a small bitmap's own texture
  int width = 0, height = 0;                      // the texture's
  SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;  // as last set on the texture
};

struct Resident {
  std::weak_ptr<const Bitmap> bitmap;
  int page = 0;
  int64_t area = 0;              // what it takes on its page
  float texelX = 0, texelY = 0;  // where the bitmap's pixel (0, 0) lies on its texture
  float invSize = 1;             // 1 / the texture's side (atlas pages are square)
  float invHeight = 1;
};

// An opaque bitmap drawn pixel for pixel onto the device: copying it gives what blending would,
// and spares the software rasteriser reading back what lies beneath. The room behind the table is
// such a picture, opaque but for the one-pixel soft frame every part has.
bool CopiesInside(const DrawEntry& entry) {
  // Small pictures are not worth the extra quads.
  constexpr int kWorthIt = 256 * 256;
  return PixelAligned(entry.matrix) && entry.alpha >= 1 &&
         entry.bitmap->width() * entry.bitmap->height() >= kWorthIt &&
         entry.bitmap->isOpaqueInside();
}

// A part of a bitmap, in its pixels.
struct TexelRect {
  float x0, y0, x1, y1;
  [[nodiscard]] bool empty() const { return x0 >= x1 || y0 >= y1; }
  [[nodiscard]] TexelRect within(const TexelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

// A w x h bitmap's inside, within the soft frame one pixel wide, and the four strips of that frame.
TexelRect Inside(float w, float h) {
  return {1, 1, w - 1, h - 1};
}
std::array<TexelRect, 4> Frame(float w, float h) {
  return {TexelRect{0, 0, w, 1}, TexelRect{0, h - 1, w, h}, TexelRect{0, 1, 1, h - 1},
          TexelRect{w - 1, 1, w, h - 1}};
}

}  // namespace

struct SdlCompositor::State {
  SDL_Renderer* renderer = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  int pageSize = kPageSize;
  std::vector<Page> pages;
  std::unordered_map<uint64_t, Resident> residents;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<uint32_t> scratch;
  OcclusionGrid occlusion;
  std::vector<OcclusionGrid::Part> parts;    // what entries hidden in part still show
  std::vector<std::pair<int, int>> visible;  // each entry's range in parts; -1: shown whole
  std::vector<TexelRect> drawn;              // the parts of the entry being queued
  int newThisFrame = 0;                      // bitmaps the frame draws that have no texture yet
  int current = -1;                          // the page of the queued quads
  bool currentCopies = false;                // the queued quads are copied, not blended
  bool currentNearest = false;               // the queued quads are sampled at the nearest texel

  // Queues the part of the entry's bitmap, for drawing from its page in the mode given.
  void queue(const DrawEntry& entry, const Resident& r, bool copies, const TexelRect& part,
             float ox, float oy) {
    if (part.empty()) return;
    // Drawn pixel for pixel, the nearest texel is exactly what bilinear filtering would give.
    const bool nearest = PixelAligned(entry.matrix);
    if (r.page != current || copies != currentCopies || nearest != currentNearest) {
      flush();
      current = r.page;
      currentCopies = copies;
      currentNearest = nearest;
    }
    const Matrix& m = entry.matrix;
    const auto alpha = static_cast<Uint8>(std::lround(std::clamp(entry.alpha, 0.0, 1.0) * 255.0));
    const SDL_Color color{alpha, alpha, alpha, alpha};
    const float corners[4][2] = {
        {part.x0, part.y0}, {part.x1, part.y0}, {part.x1, part.y1}, {part.x0, part.y1}};
    const int base = static_cast<int>(vertices.size());
    for (const auto& c : corners) {
      const double dx = m.a * c[0] + m.c * c[1] + m.tx;
      const double dy = m.b * c[0] + m.d * c[1] + m.ty;
      vertices.push_back({{static_cast<float>(dx) + ox, static_cast<float>(dy) + oy},
                          color,
                          {(r.texelX + c[0]) * r.invSize, (r.texelY + c[1]) * r.invHeight}});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    ++quads;
    if (nearest) ++nearestQuads;
  }
  SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
  std::unique_ptr<TextureStore> store;
  uint64_t frame = 0;
  uint64_t uploads = 0;
  uint64_t writesToDrawn = 0;
  int drawCalls = 0;
  int quads = 0;
  int nearestQuads = 0;

  SDL_Texture* makeTexture(Page& page, int w, int h) {
    SDL_Texture* t = store->create(w, h);
    if (!t) return nullptr;
    page.width = w;
    page.height = h;
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetTextureScaleMode(t, scaleMode);
    page.scaleMode = scaleMode;
    page.sealed = false;
    return t;
  }

  // Empties an atlas page for packing afresh; one that was drawn from gets a new texture.
  void renew(Page& page) {
    page.live = 0;
    page.goneArea = 0;
    page.packer.reset();
    if (!page.sealed) return;
    SDL_DestroyTexture(page.texture);
    page.texture = makeTexture(page, page.packer.width(), page.packer.height());
  }

  void freeTexture(Page& page) {
    SDL_DestroyTexture(page.texture);
    page.texture = nullptr;
    page.dedicated = false;
    page.single = false;
    page.live = 0;
    page.goneArea = 0;
  }

  int singleCount() const {
    int n = 0;
    for (const Page& p : pages) n += (p.texture && p.single) ? 1 : 0;
    return n;
  }

  // Too many textures of a bitmap each: they go, and the bitmaps of theirs drawn again are
  // packed together.
  void gatherSingles() {
    if (singleCount() <= kMostSingles) return;
    for (auto it = residents.begin(); it != residents.end();) {
      it = pages[static_cast<std::size_t>(it->second.page)].single ? residents.erase(it)
                                                                   : std::next(it);
    }
    for (Page& p : pages) {
      if (p.texture && p.single) freeTexture(p);
    }
  }

  int freeSlot() {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (!pages[i].texture) return static_cast<int>(i);
    }
    pages.emplace_back();
    return static_cast<int>(pages.size() - 1);
  }

  // A new, empty atlas page of `side` pixels square; -1 when its texture cannot be made.
  int openPage(int side) {
    const int slot = freeSlot();
    Page& p = pages[static_cast<std::size_t>(slot)];
    p.texture = makeTexture(p, side, side);
    if (!p.texture) return -1;
    p.packer = ShelfPacker(side, side);
    p.dedicated = false;
    p.single = false;
    p.live = 0;
    return slot;
  }

  int atlasCount() const {
    int n = 0;
    for (const Page& p : pages) n += (p.texture && !p.dedicated) ? 1 : 0;
    return n;
  }

  // Forgets every bitmap on a page, so that it can be packed afresh. Quads queued for it are
  // drawn first, while their pixels are still there.
  void clearPage(int index) {
    flush();
    for (auto it = residents.begin(); it != residents.end();) {
      it = it->second.page == index ? residents.erase(it) : std::next(it);
    }
    renew(pages[static_cast<std::size_t>(index)]);
  }

  // A spot for a w x h block on an atlas page, opening or recycling a page when needed.
  std::optional<std::pair<int, ShelfPacker::Spot>> place(int w, int h) {
    // A few new bitmaps go only on a page not drawn from yet, or else on a texture each: writing
    // to a texture that frames in flight read makes the driver wait for them (Mesa's software
    // one: up to a fifth of a second), which a label's every new text would cost.
    const bool few = newThisFrame < kNewPageBatch;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      Page& p = pages[i];
      if (!p.texture || p.dedicated || (few && p.sealed)) continue;
      if (auto spot = p.packer.insert(w, h)) return std::make_pair(static_cast<int>(i), *spot);
    }
    if (few) return std::nullopt;
    // Bitmaps come and go (a label's every text is one) and a page is only reset when all its
    // tenants have gone: a page that is mostly such slack is packed afresh, its live bitmaps
    // uploaded again as they are drawn, before another page is opened.
    int slackest = -1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const Page& p = pages[i];
      if (!p.texture || p.dedicated || p.goneArea * 2 <= p.packer.usedArea()) continue;
      if (slackest < 0 || p.goneArea > pages[static_cast<std::size_t>(slackest)].goneArea) {
        slackest = static_cast<int>(i);
      }
    }
    if (slackest >= 0) {
      clearPage(slackest);
      if (auto spot = pages[static_cast<std::size_t>(slackest)].packer.insert(w, h)) {
        return std::make_pair(slackest, *spot);
      }
    }
    if (atlasCount() < kMaxPages) {
      const int slot = openPage(pageSize);
      if (slot < 0) return std::nullopt;
      if (auto spot = pages[static_cast<std::size_t>(slot)].packer.insert(w, h)) {
        return std::make_pair(slot, *spot);
      }
      return std::nullopt;
    }
    // Every page is open: recycle the one with the fewest live bitmaps.
    int victim = -1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const Page& p = pages[i];
      if (!p.texture || p.dedicated) continue;
      if (victim < 0 || p.live < pages[static_cast<std::size_t>(victim)].live) {
        victim = static_cast<int>(i);
      }
    }
    if (victim < 0) return std::nullopt;
    clearPage(victim);
    if (auto spot = pages[static_cast<std::size_t>(victim)].packer.insert(w, h)) {
      return std::make_pair(victim, *spot);
    }
    return std::nullopt;
  }

  void countUpload(const Page& page) {
    ++uploads;
    if (page.sealed) ++writesToDrawn;
  }

  // Uploads the bitmap with a transparent pixel on every side, so that filtering at its edges
  // never reads a neighbour's pixels.
  void uploadPadded(const Page& page, const Bitmap& b, int x, int y) {
    const int w = b.width() + 2;
    const int h = b.height() + 2;
    scratch.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int row = 0; row < b.height(); ++row) {
      std::memcpy(&scratch[static_cast<std::size_t>(row + 1) * w + 1], b.row(row),
                  static_cast<std::size_t>(b.width()) * 4);
    }
    const SDL_Rect rect{x, y, w, h};
    (void)store->update(page.texture, &rect, page.width, page.height, scratch.data(), w * 4);
    countUpload(page);
  }

  // The bitmap's texture and where it lies there, uploading it the first time. Null when the
  // texture cannot be made.
  const Resident* residentFor(const std::shared_ptr<const Bitmap>& bitmap) {
    if (auto it = residents.find(bitmap->serial()); it != residents.end()) return &it->second;
    const Bitmap& b = *bitmap;
    Resident r;
    r.bitmap = bitmap;
    if (b.width() > kLargestPacked || b.height() > kLargestPacked) {
      const int slot = freeSlot();
      Page& p = pages[static_cast<std::size_t>(slot)];
      p.texture = makeTexture(p, b.width(), b.height());
      if (!p.texture) return nullptr;
      p.dedicated = true;
      p.live = 1;
      (void)store->update(p.texture, nullptr, p.width, p.height, b.data(), b.stride());
      countUpload(p);
      r.page = slot;
      r.invSize = 1.0f / static_cast<float>(b.width());
      r.invHeight = 1.0f / static_cast<float>(b.height());
    } else if (auto spot = place(b.width() + 2, b.height() + 2)) {
      Page& p = pages[static_cast<std::size_t>(spot->first)];
      uploadPadded(p, b, spot->second.x, spot->second.y);
      ++p.live;
      r.area = static_cast<int64_t>(b.width() + 2) * (b.height() + 2);
      r.page = spot->first;
      r.texelX = static_cast<float>(spot->second.x + 1);
      r.texelY = static_cast<float>(spot->second.y + 1);
      r.invSize = r.invHeight = 1.0f / static_cast<float>(p.packer.width());
    } else {
      // Sides of a power of two, as an atlas page's: the driver draws from it as from a page.
      const int w = std::bit_ceil(static_cast<unsigned>(b.width() + 2));
      const int h = std::bit_ceil(static_cast<unsigned>(b.height() + 2));
      const int slot = freeSlot();
      Page& p = pages[static_cast<std::size_t>(slot)];
      p.texture = makeTexture(p, w, h);
      if (!p.texture) return nullptr;
      p.dedicated = true;
      p.single = true;
      p.live = 1;
      uploadPadded(p, b, 0, 0);
      r.page = slot;
      r.texelX = r.texelY = 1;
      r.invSize = 1.0f / static_cast<float>(w);
      r.invHeight = 1.0f / static_cast<float>(h);
    }
    return &residents.emplace(b.serial(), r).first->second;
  }

  // Draws the queued quads.
  void flush() {
    if (current < 0 || indices.empty()) return;
    Page& page = pages[static_cast<std::size_t>(current)];
    const SDL_ScaleMode mode = currentNearest ? SDL_ScaleModeNearest : scaleMode;
    if (page.scaleMode != mode) {
      // SDL sets a texture's filter at once, under the draws it has batched: those go first.
      SDL_RenderFlush(renderer);
      SDL_SetTextureScaleMode(page.texture, mode);
      page.scaleMode = mode;
    }
    SDL_SetTextureBlendMode(page.texture, currentCopies ? SDL_BLENDMODE_NONE : blend);
    page.sealed = true;
    SDL_RenderGeometry(renderer, page.texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
    ++drawCalls;
    vertices.clear();
    indices.clear();
  }

  // Frees the space of bitmaps that no longer exist.
  void sweep() {
    for (auto it = residents.begin(); it != residents.end();) {
      if (!it->second.bitmap.expired()) {
        ++it;
        continue;
      }
      Page& p = pages[static_cast<std::size_t>(it->second.page)];
      p.goneArea += it->second.area;
      if (--p.live <= 0) {
        p.live = 0;
        p.goneArea = 0;
        freeTexture(p);
      }
      it = residents.erase(it);
    }
  }

  // The filter of quads that are not drawn pixel for pixel; flush() sets it on a page when needed.
  void setScaleMode(SDL_ScaleMode mode) { scaleMode = mode; }
};

SdlCompositor::SdlCompositor(SDL_Renderer* renderer) : state_(std::make_unique<State>()) {
  state_->renderer = renderer;
  state_->store = std::make_unique<TextureStore>(renderer);
  state_->blend = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0) {
    state_->pageSize = std::min({kPageSize, info.max_texture_width, info.max_texture_height});
  }
}

SdlCompositor::~SdlCompositor() {
  for (Page& p : state_->pages) {
    if (p.texture) SDL_DestroyTexture(p.texture);
  }
}

void SdlCompositor::composite(const DrawList& list, int offsetX, int offsetY, bool fillBackground) {
  State& s = *state_;
  s.drawCalls = 0;
  s.quads = 0;
  s.nearestQuads = 0;
  s.setScaleMode(list.quality == StageQuality::Low ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);

  const SDL_Rect stageRect{offsetX, offsetY, list.width, list.height};
  SDL_RenderSetClipRect(s.renderer, &stageRect);
  constexpr uint32_t bg = CairoCompositor::kBackground;
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(s.renderer, (bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF, 255);
  if (fillBackground) SDL_RenderFillRect(s.renderer, &stageRect);

  const float ox = static_cast<float>(offsetX);
  const float oy = static_cast<float>(offsetY);
  s.current = -1;
  s.vertices.clear();
  s.indices.clear();
  // Top first: what of each entry the opaque pictures drawn over it leave to be seen. A software
  // rasteriser pays for every pixel drawn, hidden or not.
  s.occlusion.reset(list.width, list.height);
  s.parts.clear();
  s.visible.assign(list.entries.size(), {-1, -1});
  for (std::size_t i = list.entries.size(); i-- > 0;) {
    const auto begin = static_cast<int>(s.parts.size());
    if (s.occlusion.visibleParts(list.entries[i], s.parts)) {
      s.visible[i] = {begin, static_cast<int>(s.parts.size())};
    }
    s.occlusion.hide(list.entries[i]);
  }
  // Every bitmap is on a texture before anything is drawn: a texture is written only before the
  // driver has drawn from it.
  const auto shown = [&s](std::size_t i) {
    const auto [begin, end] = s.visible[i];
    return begin < 0 || begin != end;  // not hidden whole
  };
  s.gatherSingles();
  s.newThisFrame = 0;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const Bitmap& b = *list.entries[i].bitmap;
    if (!shown(i) || s.residents.contains(b.serial())) continue;
    ++s.newThisFrame;
  }
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    if (shown(i)) (void)s.residentFor(list.entries[i].bitmap);
  }
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const DrawEntry& entry = list.entries[i];
    const auto [begin, end] = s.visible[i];
    if (!shown(i)) continue;
    const Resident* r = s.residentFor(entry.bitmap);
    if (!r) continue;
    const float w = static_cast<float>(entry.bitmap->width());
    const float h = static_cast<float>(entry.bitmap->height());
    s.drawn.clear();
    if (begin < 0) s.drawn.push_back({0, 0, w, h});
    for (int k = begin; k >= 0 && k < end; ++k) {
      const OcclusionGrid::Part& part = s.parts[static_cast<std::size_t>(k)];
      s.drawn.push_back({static_cast<float>(part.x0), static_cast<float>(part.y0),
                         static_cast<float>(part.x1), static_cast<float>(part.y1)});
    }
    if (!CopiesInside(entry)) {
      for (const TexelRect& part : s.drawn) s.queue(entry, *r, false, part, ox, oy);
      continue;
    }
    // The opaque inside is copied, the soft frame around it blended in strips: all the copies
    // first, so that the entry takes two draws.
    for (const TexelRect& part : s.drawn) {
      s.queue(entry, *r, true, part.within(Inside(w, h)), ox, oy);
    }
    for (const TexelRect& part : s.drawn) {
      for (const TexelRect& strip : Frame(w, h)) {
        s.queue(entry, *r, false, part.within(strip), ox, oy);
      }
    }
  }
  s.flush();
  s.current = -1;
  s.currentCopies = false;
  SDL_RenderSetClipRect(s.renderer, nullptr);
  if (++s.frame % kSweepEvery == 0) s.sweep();
}

void SdlCompositor::warmUp() {
  // Opaque inside and wider than what is packed: a texture of its own, its inside copied.
  auto own = std::make_shared<Bitmap>(kLargestPacked + 1, 130);
  for (int y = 1; y + 1 < own->height(); ++y) {
    uint32_t* row = own->row(y);
    for (int x = 1; x + 1 < own->width(); ++x) row[x] = 0xFF2B1D14;
  }
  own->markDirty();
  auto packed = std::make_shared<Bitmap>(16, 16);
  packed->row(8)[8] = 0x80402010;
  packed->markDirty();
  DrawList list;
  list.entries.push_back({own, Matrix::translation(0, 0), 1});
  list.entries.push_back({packed, Matrix::translation(8, 200), 1});
  list.entries.push_back({packed, Matrix::compose(40, 200, 30, 1.5, 1.5), 0.5});
  composite(list, 0, 0, false);
  SDL_RenderFlush(state_->renderer);
  // The first frame's bitmaps go on a page made now, while the game may still be loading.
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(state_->renderer, &w, &h) != 0) w = h = 0;
  if (state_->atlasCount() == 0) (void)state_->openPage(FirstPageSide(w, h, state_->pageSize));
}

int SdlCompositor::FirstPageSide(int w, int h, int largest) {
  const double wanted = 2.0 * std::max(0, w) * std::max(0, h);
  int side = std::min(512, largest);
  while (side < largest && static_cast<double>(side) * side < wanted) side *= 2;
  return std::min(side, largest);
}

bool SdlCompositor::readPixels(int x, int y, int width, int height,
                               std::vector<uint32_t>& out) const {
  if (width <= 0 || height <= 0) return false;
  out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const SDL_Rect rect{x, y, width, height};
  return SDL_RenderReadPixels(state_->renderer, &rect, SDL_PIXELFORMAT_ARGB8888, out.data(),
                              width * 4) == 0;
}

int SdlCompositor::lastDrawCalls() const {
  return state_->drawCalls;
}

int SdlCompositor::lastQuadCount() const {
  return state_->quads;
}

int SdlCompositor::lastNearestQuadCount() const {
  return state_->nearestQuads;
}

int64_t SdlCompositor::lastHiddenPixelCount() const {
  return state_->occlusion.hiddenPixels();
}

int SdlCompositor::textureCount() const {
  int n = 0;
  for (const auto& p : state_->pages) n += p.texture ? 1 : 0;
  return n;
}

std::size_t SdlCompositor::residentCount() const {
  return state_->residents.size();
}

uint64_t SdlCompositor::uploadCount() const {
  return state_->uploads;
}

uint64_t SdlCompositor::writesToDrawnTextures() const {
  return state_->writesToDrawn;
}

}  // namespace rt
