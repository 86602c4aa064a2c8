#include "runtime/platform/BoundedZstd.h"

#include <memory>
#include <vector>

#include <zstd.h>

namespace rt {

bool BoundedZstd::LooksCompressed(std::string_view data) {
  // The frame's magic number, 0xFD2FB528, little-endian.
  return data.size() >= 4 && static_cast<unsigned char>(data[0]) == 0x28 &&
         static_cast<unsigned char>(data[1]) == 0xB5 &&
         static_cast<unsigned char>(data[2]) == 0x2F && static_cast<unsigned char>(data[3]) == 0xFD;
}

std::string BoundedZstd::Compress(std::string_view text, int level) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  const std::size_t size = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), level);
  if (ZSTD_isError(size) != 0U) return {};
  out.resize(size);
  return out;
}

std::optional<std::string> BoundedZstd::Decompress(std::string_view data, std::size_t maxBytes) {
  if (!LooksCompressed(data)) return std::nullopt;
  const std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream(ZSTD_createDStream(),
                                                                          ZSTD_freeDStream);
  if (!stream) return std::nullopt;
  // The window a frame may ask for is bounded too, so that its header cannot claim gigabytes.
  ZSTD_DCtx_setParameter(stream.get(), ZSTD_d_windowLogMax, 24);
  std::string text;
  std::vector<char> chunk(ZSTD_DStreamOutSize());
  ZSTD_inBuffer in{data.data(), data.size(), 0};
  std::size_t last = 1;
  while (in.pos < in.size || last != 0) {
    ZSTD_outBuffer out{chunk.data(), chunk.size(), 0};
    last = ZSTD_decompressStream(stream.get(), &out, &in);
    if (ZSTD_isError(last) != 0U) return std::nullopt;
    if (text.size() + out.pos > maxBytes) return std::nullopt;
    text.append(chunk.data(), out.pos);
    // A frame that wants more input than there is was cut short.
    if (in.pos == in.size && out.pos == 0 && last != 0) return std::nullopt;
  }
  return text;
}

}  // namespace rt
