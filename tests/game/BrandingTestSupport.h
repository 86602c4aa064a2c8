#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "game/Branding/AdLoader.h"
#include "game/Branding/BrandingManager.h"
#include "runtime/Runtime.h"
#include "runtime/platform/Settings.h"
#include "support/TestRuntime.h"

namespace gametest {

// A headless runtime with settings of the test's own, and an empty sponsor registry.
class BrandingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::BrandingManager::Reset();
    game::AdLoader::Reset();
  }
  void TearDown() override {
    env.stage->removeChildren();
    game::BrandingManager::Reset();
    game::AdLoader::Reset();
  }

  // Installs a runtime over the fixture's services with these settings. Call after loadAssets.
  void UseSettings(nlohmann::json values) {
    runtime.reset();
    settings = std::make_unique<rt::Settings>(std::move(values));
    rt::Runtime::Services services = rt::Runtime::current().services();
    services.settings = settings.get();
    runtime = std::make_unique<rt::Runtime>(services);
  }

  // A click on `object`, bubbling up through its parents as a pointer click does.
  static void Click(rt::DisplayObject& object) {
    rt::Event event;
    event.type = rt::EventType::Click;
    object.dispatchEvent(event);
  }

  testsupport::TestRuntime env;
  std::unique_ptr<rt::Settings> settings;
  std::unique_ptr<rt::Runtime> runtime;  // destroyed first: the fixture's runtime is current again
};

}  // namespace gametest
