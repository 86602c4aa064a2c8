/*
 * Keeps rasterised bitmaps by key and version, with a running total of their bytes that must
 * change with each entry added, replaced or removed. Lookups and stores stamp entries with the
 * current frame; endFrame() advances it and now and then drops idle entries, while a store that
 * passes the byte budget trims the oldest at once.
 */
#include "runtime/render/BitmapCache.h"

#include <algorithm>
#include <vector>

#include "runtime/render/Bitmap.h"

namespace rt {
namespace {

// An entry may hold a null bitmap, which counts as no bytes.
std::size_t SizeOf(const std::shared_ptr<const Bitmap>& b) {
  return b ? b->byteSize() : 0;
}

// How often (in frames) the cache looks for idle entries.
constexpr uint64_t kSweepEvery = 32;

}  // namespace

std::size_t BitmapKeyHash::operator()(const BitmapKey& k) const noexcept {
  uint64_t h = k.content * 0x9E3779B97F4A7C15ull;
  h ^= k.filter + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
  // The bucket goes through uint32_t so that a negative one does not fill the upper bits with its
  // sign.
  h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.bucket)) << 8 | k.quality) *
       0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

BitmapCache::Lookup BitmapCache::find(const BitmapKey& key, uint64_t version) {
  auto it = entries_.find(key);
  // An outdated version is a miss, but its entry stays until store() replaces it or it is removed.
  if (it == entries_.end() || it->second.version != version) return {};
  it->second.lastUsed = frame_;
  return {true, &it->second.bitmap};
}

const std::shared_ptr<const Bitmap>& BitmapCache::store(const BitmapKey& key, uint64_t version,
                                                        std::shared_ptr<const Bitmap> bitmap) {
  Entry& entry = entries_[key];
  bytes_ -= SizeOf(entry.bitmap);
  bytes_ += SizeOf(bitmap);
  entry.version = version;
  // Stamped before trimming, which spares this frame's entries, so the reference returned below
  // stays valid.
  entry.lastUsed = frame_;
  entry.bitmap = std::move(bitmap);
  if (bytes_ > kByteBudget) trimToBudget();
  return entry.bitmap;
}

void BitmapCache::endFrame() {
  ++frame_;
  if (frame_ % kSweepEvery == 0) evict();
}

void BitmapCache::clear() {
  entries_.clear();
  bytes_ = 0;
}

void BitmapCache::evict() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kIdleFrames) {
      bytes_ -= SizeOf(it->second.bitmap);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void BitmapCache::trimToBudget() {
  // Oldest first, keeping what this frame uses (it is about to be drawn).
  std::vector<std::pair<uint64_t, BitmapKey>> byAge;
  byAge.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) {
    if (entry.lastUsed < frame_) byAge.emplace_back(entry.lastUsed, key);
  }
  std::sort(byAge.begin(), byAge.end(),
            [](const auto& l, const auto& r) { return l.first < r.first; });
  for (const auto& [age, key] : byAge) {
    // Going down to three quarters leaves room, so the next store does not have to sort and trim
    // again. The total can stay higher when this frame's own entries exceed that.
    if (bytes_ <= kByteBudget * 3 / 4) break;
    auto it = entries_.find(key);
    bytes_ -= SizeOf(it->second.bitmap);
    entries_.erase(it);
  }
}

}  // namespace rt
