#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/assets/ManifestSpec.h"

namespace rt {

class AssetCatalog;
class VectorArt;

// Turns a checked manifest entry into the timeline that its clips share: every layer gets a
// maker for its child. Art parts are looked up now (a missing file or id leaves the layer out);
// sub-clips and registry classes are made by name when the clip is made.
class TimelineBuilder {
 public:
  // The part of a reference, or null with `error` saying why.
  using ArtLookup =
      std::function<std::shared_ptr<const VectorArt>(const PartRef& ref, std::string& error)>;

  struct Layer {
    std::string description;            // "layer 2 'wingLeft'"
    std::vector<std::string> clipRefs;  // sub-clips the layer makes (its own or button looks)
  };
  struct Result {
    std::shared_ptr<Timeline> timeline;
    std::vector<Layer> layers;           // one per timeline layer
    std::vector<std::string> classRefs;  // registry classes the layers ask for
  };

  // Problems with a layer go to `errors` (each naming the layer).
  [[nodiscard]] static Result Build(const ClipEntrySpec& spec, const ArtLookup& art,
                                    std::weak_ptr<const AssetCatalog> catalog,
                                    std::vector<std::string>& errors);
};

}  // namespace rt
