/*
 * Collects the filters for one leaf and runs them over its bitmap's premultiplied pixels. append()
 * drops identity matrices and folds neighbouring colour matrices together, and each change to the
 * steps also updates the key, so the two stay in agreement. applyTo() runs the steps in order,
 * each working on what the one before wrote. It also does the flush and markDirty() around them;
 * the single passes touch the pixels without either.
 */
#include "runtime/render/FilterChain.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "runtime/render/Bitmap.h"

namespace rt {
namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Takes the bytes by shifting, lowest first, so the result does not depend on the machine's byte
// order. Multiplying after each byte makes the order of the values count.
void Mix(uint64_t& h, uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (i * 8)) & 0xFF;
    h *= kFnvPrime;
  }
}
// Hashes the bit pattern, so 0.0 and -0.0 give different keys although they compare equal; that
// costs at most a second cache entry.
void Mix(uint64_t& h, double v) {
  Mix(h, std::bit_cast<uint64_t>(v));
}

// A quality of 0 counts as 1 and one of 15 as 3. spread() and ApplyGlow() both use this, so the
// room reserved and the blur done rest on the same number of passes.
int Passes(const GlowFilter& g) {
  return std::clamp(g.quality, 1, 3);
}

// Written as !(v > 0) so that NaN becomes 0 as well; converting it to an integer would be
// undefined. Halves round up: 127.5 gives 128.
uint8_t ClampByte(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(v + 0.5);
}

// One box blur of radius r along rows (horizontal) or columns, on a w x h plane of alpha values.
void BoxBlur(std::vector<float>& plane, std::vector<float>& scratch, int w, int h, int r,
             bool horizontal) {
  if (r <= 0) return;
  // One loop serves both directions: `step` leads to the next value in a line, `lineStep` to the
  // next line. On a plane 10 wide, columns use 10 and 1, rows 1 and 10.
  const int n = horizontal ? w : h;
  const int lines = horizontal ? h : w;
  const int step = horizontal ? 1 : w;
  const int lineStep = horizontal ? w : 1;
  const float norm = 1.0f / static_cast<float>(2 * r + 1);
  scratch.resize(static_cast<std::size_t>(n));
  for (int line = 0; line < lines; ++line) {
    float* p = plane.data() + static_cast<std::ptrdiff_t>(line) * lineStep;
    // The line is copied first because the results overwrite it while the sum still needs the old
    // values.
    for (int i = 0; i < n; ++i) scratch[static_cast<std::size_t>(i)] = p[i * step];
    // Running sum over [i - r, i + r], zero outside the plane.
    float sum = 0;
    for (int i = 0; i <= std::min(r, n - 1); ++i) sum += scratch[static_cast<std::size_t>(i)];
    for (int i = 0; i < n; ++i) {
      p[i * step] = sum * norm;
      // Slides the window on by one, so the cost does not grow with r. With r = 2 at i = 5 the sum
      // covers 3..7; adding 8 and dropping 3 makes it 4..8.
      const int add = i + r + 1;
      const int drop = i - r;
      if (add < n) sum += scratch[static_cast<std::size_t>(add)];
      if (drop >= 0) sum -= scratch[static_cast<std::size_t>(drop)];
    }
  }
}

}  // namespace

void FilterChain::clear() {
  steps_.clear();
  key_ = 0;
}

void FilterChain::append(const Filter& filter) {
  if (const auto* cm = std::get_if<ColorMatrixFilter>(&filter)) {
    // Skipping identities lets a chain of nothing else stay empty, with key 0.
    if (cm->isIdentity()) return;
    if (!steps_.empty()) {
      // Only direct neighbours merge: a glow in between depends on the colours and alpha it is
      // given. The earlier matrix acts first, the new one on its result.
      if (auto* last = std::get_if<ColorMatrixFilter>(&steps_.back())) {
        *last = cm->after(*last);
        rehash();
        return;
      }
    }
  }
  steps_.push_back(filter);
  rehash();
}

void FilterChain::appendAll(const FilterList& filters) {
  for (const Filter& f : filters) append(f);
}

void FilterChain::rehash() {
  if (steps_.empty()) {
    key_ = 0;
    return;
  }
  uint64_t h = kFnvOffset;
  for (const Filter& f : steps_) {
    // The kind of filter goes in ahead of its fields, so that equal numbers in different kinds do
    // not hash alike.
    Mix(h, static_cast<uint64_t>(f.index()));
    if (const auto* cm = std::get_if<ColorMatrixFilter>(&f)) {
      for (double v : cm->m) Mix(h, v);
    } else if (const auto* g = std::get_if<GlowFilter>(&f)) {
      Mix(h, static_cast<uint64_t>(g->color));
      Mix(h, g->alpha);
      Mix(h, g->blurX);
      Mix(h, g->blurY);
      Mix(h, g->strength);
      Mix(h, static_cast<uint64_t>(g->quality));
      Mix(h, static_cast<uint64_t>(g->inner) * 2 + static_cast<uint64_t>(g->knockout));
    }
  }
  // 0 is kept for the empty chain, so a hash that happens to be 0 is moved to 1.
  key_ = h == 0 ? 1 : h;
}

double FilterChain::spread() const {
  double s = 0;
  for (const Filter& f : steps_) {
    if (const auto* g = std::get_if<GlowFilter>(&f)) {
      if (g->inner) continue;
      // Each pass reaches half the blur size, and glows in a row add up as each spreads the one
      // before. Blurs of 6 and 10 at quality 2 reach 2 * 10 / 2 = 10 units.
      s += Passes(*g) * std::max(g->blurX, g->blurY) / 2;
    }
  }
  return s;
}

void FilterChain::applyTo(Bitmap& bitmap) const {
  if (steps_.empty()) return;
  bitmap.flush();
  for (const Filter& f : steps_) {
    if (const auto* cm = std::get_if<ColorMatrixFilter>(&f)) {
      ApplyColorMatrix(bitmap, *cm);
    } else if (const auto* g = std::get_if<GlowFilter>(&f)) {
      ApplyGlow(bitmap, *g);
    }
  }
  bitmap.markDirty();
}

void ApplyColorMatrix(Bitmap& bitmap, const ColorMatrixFilter& filter) {
  const auto& m = filter.m;
  for (int y = 0; y < bitmap.height(); ++y) {
    uint32_t* row = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      const uint32_t p = row[x];
      const double a = p >> 24;
      double r = 0, g = 0, b = 0;
      // A fully transparent pixel has no colour to recover and would divide by zero; it goes in as
      // black, and the matrix's offsets can still make it visible.
      if (a > 0) {
        // Un-premultiply: the matrix works on straight channels.
        const double k = 255.0 / a;
        r = ((p >> 16) & 0xFF) * k;
        g = ((p >> 8) & 0xFF) * k;
        b = (p & 0xFF) * k;
      }
      // Each row of the matrix is four weights and an offset on the 0..255 scale. Alpha is worked
      // out first because the new colours are premultiplied by it.
      const uint8_t na = ClampByte(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19]);
      if (na == 0) {
        row[x] = 0;
        continue;
      }
      const double pa = na / 255.0;
      // The inner clamp limits the straight channel before it is premultiplied, so no channel
      // exceeds alpha: 300 at alpha 128 gives 128, not 151.
      const uint8_t nr =
          ClampByte(ClampByte(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4]) * pa);
      const uint8_t ng =
          ClampByte(ClampByte(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9]) * pa);
      const uint8_t nb =
          ClampByte(ClampByte(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14]) * pa);
      row[x] = (static_cast<uint32_t>(na) << 24) | (static_cast<uint32_t>(nr) << 16) |
               (static_cast<uint32_t>(ng) << 8) | nb;
    }
  }
}

void ApplyGlow(Bitmap& bitmap, const GlowFilter& glow) {
  const int w = bitmap.width();
  const int h = bitmap.height();
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  // The glow's shape: the content's alpha (outer) or its complement (inner), blurred.
  std::vector<float> plane(n);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = bitmap.row(y);
    for (int x = 0; x < w; ++x) {
      const float a = static_cast<float>(row[x] >> 24) / 255.0f;
      plane[static_cast<std::size_t>(y) * w + x] = glow.inner ? 1.0f - a : a;
    }
  }
  std::vector<float> scratch;
  // Half the blur size, in bitmap pixels: a blur of 6 at scale 2 gives radius 6. A radius that
  // rounds to 0 leaves that direction unblurred.
  const int rx = static_cast<int>(std::lround(glow.blurX * bitmap.scale() / 2));
  const int ry = static_cast<int>(std::lround(glow.blurY * bitmap.scale() / 2));
  for (int pass = 0; pass < Passes(glow); ++pass) {
    BoxBlur(plane, scratch, w, h, rx, true);
    BoxBlur(plane, scratch, w, h, ry, false);
  }
  const double cr = (glow.color >> 16) & 0xFF;
  const double cg = (glow.color >> 8) & 0xFF;
  const double cb = glow.color & 0xFF;
  const double glowAlpha = std::clamp(glow.alpha, 0.0, 1.0);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = bitmap.row(y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const double sa = (p >> 24) / 255.0;
      // Strength is capped before alpha applies, so alpha bounds the result: 0.6 at strength 2 is
      // cut to 1, and alpha 0.5 then makes it 0.5.
      double g = std::min(1.0, plane[static_cast<std::size_t>(y) * w + x] * glow.strength);
      g *= glowAlpha;
      double oa, orr, og, ob;  // premultiplied 0..255
      const double pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
      if (glow.inner) {
        // The glow lies on the content, inside its edges.
        const double ga = g * sa;
        if (glow.knockout) {
          oa = ga * 255;
          orr = cr * ga;
          og = cg * ga;
          ob = cb * ga;
        } else {
          // The content's alpha stays as it was; only its colour moves towards the glow's. `pr` is
          // already premultiplied, so it is weighted by 1 - g alone.
          oa = sa * 255;
          orr = cr * ga + pr * (1 - g);
          og = cg * ga + pg * (1 - g);
          ob = cb * ga + pb * (1 - g);
        }
      } else {
        // The glow lies under the content, showing around it.
        const double under = g * (1 - sa);
        if (glow.knockout) {
          oa = under * 255;
          orr = cr * under;
          og = cg * under;
          ob = cb * under;
        } else {
          oa = sa * 255 + under * 255;
          orr = pr + cr * under;
          og = pg + cg * under;
          ob = pb + cb * under;
        }
      }
      // Writing in place is fine here: the blurred shape was copied to `plane` beforehand, and
      // each pixel needs only itself besides.
      row[x] = (static_cast<uint32_t>(ClampByte(oa)) << 24) |
               (static_cast<uint32_t>(ClampByte(orr)) << 16) |
               (static_cast<uint32_t>(ClampByte(og)) << 8) | ClampByte(ob);
    }
  }
}

}  // namespace rt
