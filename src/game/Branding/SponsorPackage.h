#pragma once

#include <map>
#include <memory>
#include <regex>
#include <string>

#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObject.h"

namespace game {

// What one sponsor brings: the address pattern that picks it, whether adverts may be shown under
// it, and one display object per screen key.
struct SponsorPackage {
  std::string sponsorKey;
  std::regex regex;
  std::string patternText;  // the pattern as given, for the log and for tests
  bool allowAds = false;
  std::map<std::string, std::shared_ptr<rt::DisplayObject>> materials;
  // Click handlers of the materials; dropped with the package when a key is registered again.
  rt::ConnectionList clickConnections;
};

}  // namespace game
