#pragma once

namespace rt {

class AssetLibrary;
class AudioOutput;
class ClassRegistry;
class Clock;
class DebugLog;
class LocalStores;
class Random;
class Settings;
class Stage;
class TimerScheduler;
class UrlOpener;

// The platform services of one run, reachable from anywhere on the game's single thread, as the
// classic runtime's globals were (getTimer, Math.random, the sound mixer, shared objects). Whoever
// owns the services (the program, or a test fixture) makes a Runtime from them; it is current
// until destroyed, when the previous one (if any) is current again.
class Runtime {
 public:
  struct Services {
    Clock* clock = nullptr;
    Random* random = nullptr;
    AudioOutput* audio = nullptr;
    TimerScheduler* timers = nullptr;
    LocalStores* stores = nullptr;
    DebugLog* log = nullptr;
    UrlOpener* urls = nullptr;
    AssetLibrary* assets = nullptr;
    ClassRegistry* classes = nullptr;
    Stage* stage = nullptr;
    Settings* settings = nullptr;
  };

  explicit Runtime(const Services& services);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The current runtime; calling it with none installed is a programming error (it aborts with a
  // message).
  [[nodiscard]] static Runtime& current();
  [[nodiscard]] static bool installed();

  [[nodiscard]] Clock& clock() const;
  [[nodiscard]] Random& random() const;
  [[nodiscard]] AudioOutput& audio() const;
  [[nodiscard]] TimerScheduler& timers() const;
  [[nodiscard]] LocalStores& stores() const;
  [[nodiscard]] DebugLog& log() const;
  [[nodiscard]] UrlOpener& urls() const;
  [[nodiscard]] AssetLibrary& assets() const;
  [[nodiscard]] ClassRegistry& classes() const;
  // The program's settings; empty ones (every getter gives its fallback) when none were given.
  [[nodiscard]] const Settings& settings() const;
  // Null before the program has made its stage (in unit tests without one).
  [[nodiscard]] Stage* stage() const { return services_.stage; }
  [[nodiscard]] const Services& services() const { return services_; }

 private:
  Services services_;
  Runtime* previous_;
};

}  // namespace rt
