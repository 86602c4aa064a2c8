#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// zstd compression for texts that travel (a proof of play as it is submitted). Decompression is
// bounded: a small hostile input that would unpack to more than `maxBytes` gives nothing, as does
// anything that is not one whole zstd frame.
struct BoundedZstd {
  [[nodiscard]] static bool LooksCompressed(std::string_view data);
  [[nodiscard]] static std::string Compress(std::string_view text, int level = 9);
  [[nodiscard]] static std::optional<std::string> Decompress(std::string_view data,
                                                             std::size_t maxBytes);
};

}  // namespace rt
