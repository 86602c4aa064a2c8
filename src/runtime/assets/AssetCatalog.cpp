/*
 * Makes display objects by class name, from the catalog's own entries first and otherwise from the
 * registry, counting nested clip creation in depth_.
 */
#include "runtime/assets/AssetCatalog.h"

#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Clip.h"
#include "runtime/platform/DebugLog.h"

namespace rt {

std::shared_ptr<DisplayObject> AssetCatalog::create(const std::string& className) const {
  const Entry* entry = find(className);
  if (entry == nullptr) return registry_.create(className);
  // The outermost call sees 0, so 32 nested clips are made and the 33rd gives null.
  if (depth_ >= kMaxNesting) {
    log_.write("assets: not making " + className + ": clips nest deeper than " +
               std::to_string(kMaxNesting));
    return nullptr;
  }
  // Lowers the count on leaving the scope, even by an exception, so a failed clip does not use up
  // depth for later ones.
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    ~Depth() { --d; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  } depth(depth_);
  return registry_.createClip(entry->base, entry->timeline);
}

std::shared_ptr<DisplayObject> AssetCatalog::createRegistered(const std::string& className) const {
  return registry_.create(className);
}

const AssetCatalog::Entry* AssetCatalog::find(const std::string& className) const {
  auto it = entries_.find(className);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace rt
