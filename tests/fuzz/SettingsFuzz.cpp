// Feeds arbitrary bytes to the settings loader as the user's settings.json, over the shipped
// defaults: a strange file is ignored or taken member by member, never a crash, and it can never
// change what kind of value a shipped setting has, so no reader of a setting gets the wrong kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Settings.h"

namespace {

const std::filesystem::path kShipped =
    std::filesystem::path(VANDRELLE_SOURCE_DIR) / "assets" / "settings.json";

bool SameKind(const nlohmann::json& a, const nlohmann::json& b) {
  return a.type() == b.type() || (a.is_number() && b.is_number());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchFolder scratch;
  static rt::DebugLog quiet;
  static const rt::Settings defaults = rt::Settings::Load(kShipped, {}, quiet);
  if (defaults.values().empty()) std::abort();  // the shipped file must be found

  const auto overrides =
      scratch.write("settings.json", std::string(reinterpret_cast<const char*>(data), size));
  rt::DebugLog log;
  const rt::Settings settings = rt::Settings::Load(kShipped, overrides, log);
  for (const auto& [key, shipped] : defaults.values().items()) {
    const auto it = settings.values().find(key);
    if (it == settings.values().end() || !SameKind(*it, shipped)) std::abort();
    (void)settings.getString(key);
    (void)settings.getNumber(key);
    (void)settings.getBool(key);
    (void)settings.getIntList(key);
  }
  for (const auto& [key, value] : settings.values().items()) (void)settings.getString(key);
  return 0;
}
