// Feeds arbitrary bytes to the asset library as a clip manifest, beside the shipped art and one
// small SVG: parsing, building and linking (sub-clips, cycles, parts) report problems and never
// crash or hang, every entry that loads can be made (no clip contains itself, however the entries
// name each other), and no part is read from outside the art folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/assets/ClipManifest.h"
#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/DebugLog.h"

namespace {

// assets/art holds the shipped art's folders (linked) and parts.svg; assets/clips the input.
const fuzzsupport::ScratchFolder& Scratch() {
  static const fuzzsupport::ScratchFolder folder;
  static const bool withArt = [] {
    folder.write("assets/art/parts.svg",
                 R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-10 -10 20 20" width="20" )"
                 R"(height="20"><circle id="body" r="5" fill="#c0392b"/>)"
                 R"(<rect id="knob" x="-2" y="-2" width="4" height="4"/></svg>)");
    const auto shipped = std::filesystem::path(VANDRELLE_SOURCE_DIR) / "assets" / "art";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
      std::filesystem::create_symlink(entry.path(),
                                      folder.path() / "assets/art" / entry.path().filename());
    }
    return true;
  }();
  (void)withArt;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto doc = rt::ParseBoundedJson(text, 32)) {
    std::vector<rt::AssetLibrary::Problem> problems;
    (void)rt::ClipManifest::Parse(*doc, "clips/fuzz.json", problems);
    for (const std::string& file : rt::ClipManifest::ArtFiles(*doc)) {
      if (!rt::ClipManifest::IsInsideArtFolder(file)) std::abort();
    }
  }
  Scratch().write("assets/clips/fuzz.json", text);
  rt::ClassRegistry registry;
  rt::DebugLog log;
  rt::AssetLibrary library(Scratch().path() / "assets", registry, log);
  library.loadAll();
  if (!library.loaded()) std::abort();
  for (const std::string& name : library.classNames()) {
    if (!library.create(name)) std::abort();
  }
  return 0;
}
