#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ManifestSpec.h"

namespace rt {

// Reads clip and screen manifests (assets/FORMAT.md). Checks every key and type; an entry or a
// layer that is broken is left out with a problem naming the file and the entry, and what is
// merely odd (an unknown key, two keys on one frame) is kept with a problem. Never throws.
// Names of other entries (sub-clips) are not checked here: they may live in any file.
class ClipManifest {
 public:
  using Problem = AssetLibrary::Problem;

  // `doc` is a whole manifest file; `file` names it in problems (e.g. "clips/bugs.json").
  [[nodiscard]] static std::vector<ClipEntrySpec> Parse(const nlohmann::json& doc,
                                                        const std::string& file,
                                                        std::vector<Problem>& problems);
  // The art files (paths relative to art/) that a manifest names, without checking anything else,
  // so that they can be loaded before its entries are built.
  [[nodiscard]] static std::vector<std::string> ArtFiles(const nlohmann::json& doc);
  // Splits "file.svg#id"; false when either half is missing or the file is not inside the art
  // folder.
  static bool SplitPartRef(const std::string& ref, std::string& file, std::string& id);
  // Whether a part's file names something under the art folder: relative, without "..".
  [[nodiscard]] static bool IsInsideArtFolder(const std::string& file);
};

}  // namespace rt
