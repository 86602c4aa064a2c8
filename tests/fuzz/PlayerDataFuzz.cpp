// Feeds arbitrary bytes to the progress record's loader: whatever a damaged or hostile save file
// holds, loading gives a record or none, never a crash, a hang or undefined behaviour; a record
// that loads saves and loads again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/Entities/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto record = game::PlayerData::fromJSON(text);
  if (!record) return 0;
  const std::string saved = record->toJSON();
  auto again = game::PlayerData::fromJSON(saved);
  if (!again || again->toJSON() != saved) std::abort();
  (void)record->toString();
  return 0;
}
