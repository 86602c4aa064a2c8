// Feeds arbitrary bytes to a local store as its file and, after the first NUL byte, its backup:
// opening the store never crashes or hangs; a file it cannot read is moved aside, never left for
// a write to go over; and whatever it opened writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "FuzzScratch.h"
#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/KeptAsideFiles.h"
#include "runtime/platform/LocalStore.h"

namespace {

const fuzzsupport::ScratchFolder& Scratch() {
  static const fuzzsupport::ScratchFolder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  Scratch().remove("store");
  const std::filesystem::path folder = Scratch().path() / "store";
  Scratch().write("store/save.json", bytes.substr(0, split));
  if (split != std::string::npos) Scratch().write("store/save.json.bak", bytes.substr(split + 1));

  rt::KeptAsideFiles kept;
  rt::LocalStore store(folder, "save", &kept);
  // The file is either one the store reads or gone aside, so no write can go over it.
  const auto main = rt::ParseBoundedJson(bytes.substr(0, split), 256);
  const bool readable = main && main->is_object();
  std::error_code ignored;
  if (std::filesystem::exists(store.mainPath(), ignored) != readable) std::abort();
  store.set("fuzz", 1);
  if (!store.flush()) std::abort();
  const rt::LocalStore reopened(folder, "save");
  if (reopened.get("fuzz") != nlohmann::json(1)) std::abort();
  if (readable) {
    for (const auto& [key, value] : main->items()) {
      if (key != "fuzz" && reopened.get(key) != store.get(key)) std::abort();
    }
  }
  (void)kept.takeNew();
  return 0;
}
