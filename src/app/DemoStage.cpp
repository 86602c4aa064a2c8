/*
 * Builds a small scene from the loaded assets and runs it from stage events. start() sets up the
 * display tree, fills the flock and connects the listeners; from then on EnterFrame moves the
 * bugs, Click switches flying_, and KeyUp handles the frame-rate counter and the stage quality.
 * bugs_ holds the clips whether or not they are on the stage, so resting bugs return where they
 * stopped. Assets that cannot be made are left out, and later code tests for them.
 */
#include "app/DemoStage.h"

#include <cmath>
#include <numbers>

#include "game/Animation/ClipResource.h"
#include "game/Utils/FPSCounter.h"
#include "game/Utils/GameSounds.h"
#include "game/Utils/SoundManager.h"
#include "game/Utils/SpriteUtils.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Button.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/Random.h"

namespace app {
namespace {

// Used as the root's name, in the state dump's screens and as screenKeyOf()'s answer, so all three
// agree.
constexpr const char* kScreenKey = "demo";
constexpr const char* kBackdrop = "Level_Backdrop";
constexpr const char* kLayout = "Demo_Stage";
constexpr const char* kDeadLadybug = "Bug_Ladybug_Dead";

}  // namespace

struct DemoStage::Species {
  const char* kind;
  const char* asset;
  const char* buzz;
  double scale;
  int count;
};

namespace {

constexpr DemoStage::Species kFlock[] = {
    {"ladybug", "Bug_Ladybug_Moving", game::Vandrelle::SOUND_BUG_LADYBUG_BUZZ, 1, 3},
    {"bee", "Bug_Bee_Moving", game::Vandrelle::SOUND_BUG_BEE_BUZZ, 1, 2},
    // The fly is drawn large and shown at its species' size.
    {"fly", "Bug_Fly_Moving", game::Vandrelle::SOUND_BUG_FLY_BUZZ, 0.085, 2}};

std::string StatusText(bool flying, std::size_t count) {
  return std::string(flying ? "Bugs in the air: " : "Bugs resting: ") + std::to_string(count);
}

}  // namespace

DemoStage::DemoStage() = default;

std::vector<std::string> DemoStage::AssetClassesUsed() {
  std::vector<std::string> names{kBackdrop, kLayout, kDeadLadybug};
  for (const Species& s : kFlock) names.emplace_back(s.asset);
  return names;
}

// The listeners capture `this`, so the connections go first.
DemoStage::~DemoStage() {
  connections_.clear();
  if (root_ && root_->parent() != nullptr) root_->parent()->removeChild(root_.get());
}

void DemoStage::start(rt::Stage& stage) {
  stage_ = &stage;
  auto& runtime = rt::Runtime::current();
  game::RegisterGameSounds();
  auto& assets = runtime.assets();

  root_ = std::make_shared<rt::DisplayObjectContainer>();
  root_->setName(kScreenKey);
  if (auto backdrop = assets.create(kBackdrop)) root_->addChild(backdrop);

  // A bug that did not make it, lying greyed on the table.
  if (auto dead = assets.create(kDeadLadybug)) {
    dead->setPosition(385, 432);
    dead->setRotation(-15);
    game::SpriteUtils::AddDesatureFilter(*dead, 0.8);
    root_->addChild(dead);
  }
  bugLayer_ = std::make_shared<rt::DisplayObjectContainer>();
  // Keeps the bugs from taking pointer input, whatever they fly over.
  bugLayer_->setMouseEnabled(false);
  bugLayer_->setMouseChildren(false);
  root_->addChild(bugLayer_);

  if (auto layout = assets.create(kLayout)) {
    auto* container = dynamic_cast<rt::DisplayObjectContainer*>(layout.get());
    if (container != nullptr) {
      // Either pointer stays null when the name is absent or belongs to another type, hence the
      // tests before each use.
      toggle_ = std::dynamic_pointer_cast<rt::Button>(container->findDescendantByName("togglebutton"));
      status_ = std::dynamic_pointer_cast<rt::TextLabel>(container->findDescendantByName("status"));
    }
    root_->addChild(layout);
  }
  stage.addChild(root_);

  auto& random = runtime.random();
  for (const Species& species : kFlock) {
    for (int i = 0; i < species.count; ++i) {
      // For draws from 0 to 1: centre x 150 to 490 and y 110 to 260, radius 40 to 100, speed 2 to
      // 4.5 per frame.
      addBug(species, 150 + random.next() * 340, 110 + random.next() * 150,
             40 + random.next() * 60, 2 + random.next() * 2.5);
    }
  }
  if (status_) status_->setText(StatusText(flying_, bugs_.size()));

  fps_ = std::make_shared<game::FPSCounter>();
  if (toggle_) connections_ += toggle_->addEventListener(rt::EventType::Click, [this](rt::Event&) { onToggle(); });
  connections_ += stage.addEventListener(rt::EventType::KeyUp,
                                         [this](rt::Event& e) { onKey(e.keyCode); });
  connections_ += stage.addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) { onEnterFrame(); });
}

// Skips a bug whose asset cannot be made as a ClipResource, so bugs_ may hold fewer than kFlock
// asks for but holds no null clip.
void DemoStage::addBug(const Species& species, double cx, double cy, double radius,
                       double speed) {
  auto clip = rt::Runtime::current().assets().createAs<game::ClipResource>(species.asset);
  if (!clip) return;
  // One buzz channel per species, louder with each bug of it in the air.
  clip->soundKey = species.buzz;
  clip->shouldLoopSound = true;
  clip->setScale(species.scale);
  FlyingBug bug{clip, species.kind, cx, cy, radius, rt::Runtime::current().random().next() * 360,
                speed};
  // Placed before it joins the layer, so it appears on its circle at once; the copy pushed below
  // shares the same clip.
  placeBug(bug);
  bugLayer_->addChild(clip);
  bugs_.push_back(bug);
}

// Position and heading follow from the angle alone: at angle 0 and radius 70 the bug is 70 to the
// right of its centre, turned by 90 degrees.
void DemoStage::placeBug(FlyingBug& bug) const {
  const double a = bug.angle * std::numbers::pi / 180.0;
  bug.clip->setPosition(bug.centreX + bug.radius * std::cos(a), bug.centreY + bug.radius * std::sin(a));
  // Bugs face +x: along a clockwise circle the heading is the angle plus a quarter turn.
  bug.clip->setRotation(bug.angle + 90);
}

void DemoStage::onEnterFrame() {
  if (!flying_) return;
  for (FlyingBug& bug : bugs_) {
    // The speed is a distance along the circle, so the radius turns it into degrees: 3.25 on a
    // radius of 70 gives about 2.66 degrees a frame. At the same speed, a wider circle takes
    // longer to go round.
    bug.angle += bug.speed * 180.0 / (std::numbers::pi * bug.radius);
    placeBug(bug);
  }
}

void DemoStage::onToggle() {
  ++toggles_;
  flying_ = !flying_;
  game::SoundManager::PlaySingle(game::Vandrelle::SOUND_STICK_SELECT);
  // Resting bugs leave the air: their buzz stops with their clips.
  for (FlyingBug& bug : bugs_) {
    if (flying_) {
      bugLayer_->addChild(bug.clip);
    } else {
      bugLayer_->removeChild(bug.clip.get());
    }
  }
  if (status_) status_->setText(StatusText(flying_, bugs_.size()));
}

void DemoStage::onKey(int keyCode) {
  if (keyCode == rt::keys::kF && fps_) {
    if (fps_->parent() != nullptr) {
      fps_->parent()->removeChild(fps_.get());
    } else {
      stage_->addChild(fps_);
    }
  }
  if (keyCode == rt::keys::kQ) {
    const rt::StageQuality next[] = {rt::StageQuality::High, rt::StageQuality::Medium,
                                     rt::StageQuality::Low, rt::StageQuality::Best};
    // Indexed by the current quality's numeric value, so the array's order depends on that of the
    // enum and must change with it.
    stage_->setQuality(next[static_cast<int>(stage_->quality())]);
  }
}

void DemoStage::contributeState(nlohmann::json& dump) const {
  dump["screens"] = nlohmann::json::array({kScreenKey});
  nlohmann::json bugs = nlohmann::json::array();
  for (const FlyingBug& bug : bugs_) {
    // Coordinates are rounded to three decimals, 1.23456 to 1.235; a resting bug is still listed,
    // with onStage false.
    bugs.push_back({{"type", bug.kind},
                    {"x", std::round(bug.clip->x() * 1000) / 1000},
                    {"y", std::round(bug.clip->y() * 1000) / 1000},
                    {"onStage", bug.clip->stage() != nullptr},
                    {"frame", bug.clip->currentFrame()}});
  }
  dump["demo"] = {{"bugsFlying", flying_},
                  {"toggles", toggles_},
                  {"fpsShown", fps_ && fps_->stage() != nullptr},
                  {"bugs", bugs}};
}

// Walks up the parents; an object outside root_, such as the frame-rate counter, which is added to
// the stage itself, gives an empty key.
std::string DemoStage::screenKeyOf(const rt::DisplayObject& object) const {
  for (const rt::DisplayObject* p = &object; p != nullptr; p = p->parent()) {
    if (p == root_.get()) return kScreenKey;
  }
  return {};
}

}  // namespace app
