#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform/SoundClip.h"
#include "runtime/platform/SoundSource.h"

namespace rt {

class ClassRegistry;
class DebugLog;
class DisplayObject;
struct Timeline;

// The game's asset library: the art (SVG), clip and screen manifests and sound recipes under an
// assets folder (formats in assets/FORMAT.md). Loading is the "program file" whose progress the
// preloader shows: it proceeds in steps, a few files at a time, so a frame never waits long.
// A broken or missing file is skipped with a debug-log line and recorded as a problem; nothing
// here throws on bad assets.
class AssetLibrary {
 public:
  struct Problem {
    std::string file;
    std::string entry;
    std::string message;
  };

  AssetLibrary(std::filesystem::path assetsDir, const ClassRegistry& classes, DebugLog& log);
  ~AssetLibrary();
  AssetLibrary(const AssetLibrary&) = delete;
  AssetLibrary& operator=(const AssetLibrary&) = delete;

  // Lists what is to load. Called once; loadSome and loadAll call it if needed.
  void beginLoading();
  // Loads for about budgetMs of wall time (at least one step). True when everything is loaded.
  bool loadSome(double budgetMs);
  void loadAll();
  // Loads everything but the samples of the sounds, which render later, on worker threads below
  // the game's priority once renderSounds lets them: a sound is there (hasSound, soundSource)
  // before its samples are, and sound() waits for them, or renders them when no worker has
  // begun. A game in a window draws its first frame without them and plays its sounds as they
  // come.
  void loadAllButSounds();
  // Lets the sounds that loadAllButSounds left render on worker threads (once the first frame is
  // shown). Until then they render only as they are asked for.
  void renderSounds();
  [[nodiscard]] bool loaded() const;
  // Progress of loading, as bytes of the classic runtime's loaderInfo: done and total work units.
  [[nodiscard]] uint64_t bytesLoaded() const;
  [[nodiscard]] uint64_t bytesTotal() const;

  // A new object of an asset class (clip or screen) or, failing that, of a plain class of the
  // registry; null for a name that neither knows. Clip and screen classes appear together, once
  // every manifest is read and their sub-clips are checked (before the sounds render).
  [[nodiscard]] std::shared_ptr<DisplayObject> create(const std::string& className) const;
  template <typename T>
  [[nodiscard]] std::shared_ptr<T> createAs(const std::string& className) const {
    return std::dynamic_pointer_cast<T>(create(className));
  }
  [[nodiscard]] std::shared_ptr<const Timeline> timeline(const std::string& className) const;
  // The rendered sound of a sound asset class, or null.
  [[nodiscard]] std::shared_ptr<const SoundClip> sound(const std::string& className) const;
  // The same without waiting for a render under way (null when there is no such sound).
  [[nodiscard]] SoundSource soundSource(const std::string& className) const;

  [[nodiscard]] bool hasClass(const std::string& className) const;
  [[nodiscard]] bool hasSound(const std::string& className) const;
  [[nodiscard]] std::vector<std::string> classNames() const;
  [[nodiscard]] std::vector<std::string> soundNames() const;
  [[nodiscard]] const std::vector<Problem>& problems() const;
  [[nodiscard]] const std::filesystem::path& directory() const;

  // Of the class names that the code uses, those that nothing knows: no clip, screen or sound of
  // the library and no class of the registry.
  [[nodiscard]] std::vector<std::string> missingClasses(
      const std::vector<std::string>& names) const;
  // The code classes that the manifests ask the registry for ("class" layers and "base" clip
  // classes), and of those the ones it does not know now. An unknown "class" layer is skipped
  // and an unknown base falls back to the default clip class, both silently, so a checker that
  // has the game's registry lists them from here.
  [[nodiscard]] std::vector<std::string> codeClassesUsed() const;
  [[nodiscard]] std::vector<std::string> unregisteredClasses() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
