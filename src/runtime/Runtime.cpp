/*
 * Tracks which Runtime is current and hands out its services, aborting with a message where a
 * required one is null. Each Runtime remembers the one it replaced and restores it when destroyed,
 * so nested runtimes must end in the reverse order of their making. The services are borrowed:
 * nothing here deletes them, and they must outlive their use.
 */
#include "runtime/Runtime.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/platform/Settings.h"

namespace rt {
namespace {

Runtime* g_current = nullptr;

template <typename T>
T& Require(T* service, const char* name) {
  if (service == nullptr) {
    std::fprintf(stderr, "vandrelle: the runtime has no %s service\n", name);
    std::abort();
  }
  return *service;
}

}  // namespace

// previous_ has to read g_current in the initialiser list, before the body overwrites it.
Runtime::Runtime(const Services& services) : services_(services), previous_(g_current) {
  g_current = this;
}

Runtime::~Runtime() { g_current = previous_; }

Runtime& Runtime::current() { return Require(g_current, "current runtime (none installed)"); }
bool Runtime::installed() { return g_current != nullptr; }

Clock& Runtime::clock() const { return Require(services_.clock, "clock"); }
Random& Runtime::random() const { return Require(services_.random, "random"); }
AudioOutput& Runtime::audio() const { return Require(services_.audio, "audio"); }
TimerScheduler& Runtime::timers() const { return Require(services_.timers, "timer"); }
LocalStores& Runtime::stores() const { return Require(services_.stores, "store"); }
DebugLog& Runtime::log() const { return Require(services_.log, "debug log"); }
UrlOpener& Runtime::urls() const { return Require(services_.urls, "url"); }
AssetLibrary& Runtime::assets() const { return Require(services_.assets, "asset"); }
const Settings& Runtime::settings() const {
  // Static, so the returned reference stays valid after the call.
  static const Settings kNone;
  return services_.settings != nullptr ? *services_.settings : kNone;
}
ClassRegistry& Runtime::classes() const { return Require(services_.classes, "class registry"); }

}  // namespace rt
