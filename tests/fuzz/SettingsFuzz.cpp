// Feeds arbitrary bytes to the settings loader as the user's settings.json, over the shipped
// defaults: a strange file is ignored or taken member by member, never a crash, and it can never
// change what kind of value a shipped setting has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Settings.h"

namespace {

const fuzzsupport::ScratchFolder& Scratch() {
  static const fuzzsupport::ScratchFolder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::filesystem::path defaults =
      Scratch().write("defaults.json",
                      R"({"frameRate": 24, "gameTitle": "Vandrelle", "orvelAllowPlainHttp": false,)"
                      R"( "leaderboardBoardTable": [12, 4, 0], "orvelServiceAddress": ""})");
  const auto overrides =
      Scratch().write("settings.json", std::string(reinterpret_cast<const char*>(data), size));
  rt::DebugLog log;
  const rt::Settings settings = rt::Settings::Load(defaults, overrides, log);
  if (!settings.values().at("frameRate").is_number()) std::abort();
  if (!settings.values().at("gameTitle").is_string()) std::abort();
  if (!settings.values().at("orvelAllowPlainHttp").is_boolean()) std::abort();
  (void)settings.getNumber("frameRate");
  (void)settings.getString("orvelServiceAddress");
  (void)settings.getBool("orvelAllowPlainHttp");
  (void)settings.getIntList("leaderboardBoardTable");
  for (const auto& [key, value] : settings.values().items()) (void)settings.getString(key);
  return 0;
}
