#pragma once

#include <map>
#include <memory>
#include <string>

namespace rt {

class ClassRegistry;
class DebugLog;
class DisplayObject;
struct Timeline;

// The clip and screen classes of a loaded library, shared with the timelines' layer makers so
// that a sub-clip is made by name when its parent is made (it may be defined in any file). The
// makers hold it weakly: a timeline that outlives its library makes no sub-clips.
class AssetCatalog {
 public:
  struct Entry {
    std::shared_ptr<const Timeline> timeline;
    std::string base;
    std::string file;
  };
  // How deep clips may nest; the library refuses cycles when it loads, so this only stops a
  // runaway that got past it.
  static constexpr int kMaxNesting = 32;

  AssetCatalog(const ClassRegistry& registry, DebugLog& log) : registry_(registry), log_(log) {}

  // A new clip of an asset class, or an object of a plain registry class, or null.
  [[nodiscard]] std::shared_ptr<DisplayObject> create(const std::string& className) const;
  [[nodiscard]] std::shared_ptr<DisplayObject> createRegistered(const std::string& className) const;
  [[nodiscard]] const Entry* find(const std::string& className) const;
  void add(const std::string& className, Entry entry) { entries_[className] = std::move(entry); }
  [[nodiscard]] const std::map<std::string, Entry>& entries() const { return entries_; }
  [[nodiscard]] const ClassRegistry& registry() const { return registry_; }

 private:
  const ClassRegistry& registry_;
  DebugLog& log_;
  std::map<std::string, Entry> entries_;
  mutable int depth_ = 0;
};

}  // namespace rt
