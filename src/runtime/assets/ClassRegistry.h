#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Clip;
class DisplayObject;
struct Timeline;

// Makes objects from class names. Two kinds of class are registered:
// - plain classes (a game widget such as CoinCounter), made from nothing;
// - clip classes (ClipResource, MainMenuScreen, ...), which give behaviour to an asset: the asset
//   library makes them from the asset's timeline.
class ClassRegistry {
 public:
  using ObjectFactory = std::function<std::shared_ptr<DisplayObject>()>;
  using ClipFactory = std::function<std::shared_ptr<Clip>(std::shared_ptr<const Timeline>)>;

  void registerClass(const std::string& name, ObjectFactory factory);
  void registerClipClass(const std::string& name, ClipFactory factory);
  // The clip class of assets whose manifest names none (the game sets ClipResource).
  void setDefaultClipClass(const std::string& name) { defaultClipClass_ = name; }
  [[nodiscard]] const std::string& defaultClipClass() const { return defaultClipClass_; }

  [[nodiscard]] bool hasClass(const std::string& name) const;
  [[nodiscard]] bool hasClipClass(const std::string& name) const;
  // A new object of a plain class; null for an unknown name.
  [[nodiscard]] std::shared_ptr<DisplayObject> create(const std::string& name) const;
  // A new clip of the clip class `baseName` (or the default clip class when empty or unknown;
  // a plain Clip when there is none) showing `timeline`.
  [[nodiscard]] std::shared_ptr<Clip> createClip(const std::string& baseName,
                                                 std::shared_ptr<const Timeline> timeline) const;
  [[nodiscard]] std::vector<std::string> classNames() const;

 private:
  std::map<std::string, ObjectFactory> classes_;
  std::map<std::string, ClipFactory> clipClasses_;
  std::string defaultClipClass_;
};

}  // namespace rt
