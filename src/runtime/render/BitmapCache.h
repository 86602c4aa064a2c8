#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace rt {

class Bitmap;

// What a cached bitmap shows: a piece of art (shared by every object that shows it) or one
// object's own content (a shape, a label), at one scale bucket, through one filter chain, at one
// quality. Integer keys only, so looking up costs no string work per frame.
struct BitmapKey {
  uint64_t content = 0;  // ArtContent(artId) or ObjectContent(objectId)
  uint64_t filter = 0;   // FilterChain::key()
  int32_t bucket = 0;
  uint8_t quality = 0;
  friend bool operator==(const BitmapKey&, const BitmapKey&) = default;

  [[nodiscard]] static uint64_t ArtContent(uint64_t artId) { return artId & ~kObjectBit; }
  [[nodiscard]] static uint64_t ObjectContent(uint64_t objectId) { return objectId | kObjectBit; }
  static constexpr uint64_t kObjectBit = 1ull << 63;
};

struct BitmapKeyHash {
  std::size_t operator()(const BitmapKey& k) const noexcept;
};

// Rasterised bitmaps by key. An entry also records the content version it was made from: an
// object's newer content replaces its entry instead of adding one, so a label whose text changes
// every frame keeps one bitmap. Entries not used for kIdleFrames frames are dropped, and the
// least recently used go first when the cache holds more than kByteBudget bytes.
class BitmapCache {
 public:
  static constexpr uint64_t kIdleFrames = 240;
  static constexpr std::size_t kByteBudget = std::size_t{256} << 20;

  struct Lookup {
    bool found = false;  // false: absent or made from another version
    const std::shared_ptr<const Bitmap>* bitmap = nullptr;  // may hold null (nothing to draw)
  };
  // Marks the entry used this frame.
  Lookup find(const BitmapKey& key, uint64_t version);
  // Stores (or replaces) the entry; `bitmap` may be null for content that draws nothing.
  const std::shared_ptr<const Bitmap>& store(const BitmapKey& key, uint64_t version,
                                             std::shared_ptr<const Bitmap> bitmap);
  // Ends a frame: from time to time, drops the entries that have not been used for a while.
  void endFrame();
  void clear();

  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] std::size_t bytes() const { return bytes_; }
  [[nodiscard]] uint64_t frame() const { return frame_; }

 private:
  struct Entry {
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    std::shared_ptr<const Bitmap> bitmap;
  };
  void evict();
  void trimToBudget();
  std::unordered_map<BitmapKey, Entry, BitmapKeyHash> entries_;
  std::size_t bytes_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace rt
