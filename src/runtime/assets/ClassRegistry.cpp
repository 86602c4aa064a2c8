/*
 * Keeps two independent name-to-factory maps and runs the matching factory on each create call.
 * Registration replaces or removes entries, so a lookup sees whatever is registered at that
 * moment.
 */
#include "runtime/assets/ClassRegistry.h"

#include <algorithm>

#include "runtime/display/Clip.h"

namespace rt {

void ClassRegistry::registerClass(const std::string& name, ObjectFactory factory) {
  // An empty factory unregisters the name, so create never calls an empty std::function, which
  // would throw.
  if (factory) {
    classes_[name] = std::move(factory);
  } else {
    classes_.erase(name);
  }
}

void ClassRegistry::registerClipClass(const std::string& name, ClipFactory factory) {
  if (factory) {
    clipClasses_[name] = std::move(factory);
  } else {
    clipClasses_.erase(name);
  }
}

bool ClassRegistry::hasClass(const std::string& name) const {
  return classes_.contains(name);
}

bool ClassRegistry::hasClipClass(const std::string& name) const {
  return clipClasses_.contains(name);
}

std::shared_ptr<DisplayObject> ClassRegistry::create(const std::string& name) const {
  auto it = classes_.find(name);
  if (it == classes_.end()) return nullptr;
  // A null from the factory reaches the caller, just like an unknown name.
  return it->second();
}

std::shared_ptr<Clip> ClassRegistry::createClip(const std::string& baseName,
                                                std::shared_ptr<const Timeline> timeline) const {
  auto it = clipClasses_.find(baseName);
  if (it == clipClasses_.end()) it = clipClasses_.find(defaultClipClass_);
  if (it != clipClasses_.end()) {
    // A factory that gives nothing still leaves the asset showable as a plain clip.
    if (std::shared_ptr<Clip> clip = it->second(timeline)) return clip;
  }
  // The factory above got a copy of the pointer, so the timeline is still held here and can be
  // moved.
  return std::make_shared<Clip>(std::move(timeline));
}

std::vector<std::string> ClassRegistry::classNames() const {
  std::vector<std::string> names;
  names.reserve(classes_.size() + clipClasses_.size());
  for (const auto& [name, factory] : classes_) names.push_back(name);
  for (const auto& [name, factory] : clipClasses_) {
    // A name in both maps is listed once.
    if (!classes_.contains(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace rt
