#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GameRoot.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {
class Button;
class TextLabel;
}  // namespace rt

namespace game {
class ClipResource;
class FPSCounter;
}  // namespace game

namespace app {

// The stage the program shows until the game's controller takes over: the dojo with bugs flying
// circles through the room, each species buzzing on one channel that grows with its number, a
// button that sends them to rest and back, a dead bug greyed on the table, and the frame-rate
// counter on F. It exercises the runtime as the game will.
class DemoStage : public GameRoot {
 public:
  DemoStage();
  ~DemoStage() override;
  // A kind of bug in the demonstration: its clip, buzz, size and how many fly.
  struct Species;
  // Every asset class this stage makes by name, for the asset checker.
  [[nodiscard]] static std::vector<std::string> AssetClassesUsed();
  void start(rt::Stage& stage) override;
  void contributeState(nlohmann::json& dump) const override;
  [[nodiscard]] std::string screenKeyOf(const rt::DisplayObject& object) const override;

 private:
  struct FlyingBug {
    std::shared_ptr<game::ClipResource> clip;
    std::string kind;
    double centreX, centreY, radius, angle, speed;
  };
  void addBug(const Species& species, double cx, double cy, double radius, double speed);
  void onEnterFrame();
  void onToggle();
  void onKey(int keyCode);
  void placeBug(FlyingBug& bug) const;

  std::shared_ptr<rt::DisplayObjectContainer> root_;
  std::shared_ptr<rt::DisplayObjectContainer> bugLayer_;
  std::shared_ptr<rt::TextLabel> status_;
  std::shared_ptr<rt::Button> toggle_;
  std::shared_ptr<game::FPSCounter> fps_;
  std::vector<FlyingBug> bugs_;
  bool flying_ = true;
  int toggles_ = 0;
  rt::Stage* stage_ = nullptr;
  rt::ConnectionList connections_;
};

}  // namespace app
