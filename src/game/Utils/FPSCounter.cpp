#include "game/Utils/FPSCounter.h"

#include <string>

#include "runtime/display/Stage.h"

namespace game {
namespace {

// Light text ringed in the table's dark brown, readable over any screen.
rt::TextLabel::Style ReadoutStyle() {
  rt::TextLabel::Style style;
  style.font = "plain";
  style.size = 11;
  style.color = 0xF6EEDC;
  style.outline = 0x2B1D14;
  style.align = rt::TextLabel::Align::Left;
  return style;
}

}  // namespace

FPSCounter::FPSCounter()
    : fpsText(std::make_shared<rt::TextLabel>("FPS:NAN", ReadoutStyle(), 140, 16)) {
  setMouseEnabled(false);
  setMouseChildren(false);
  fpsText->setMouseEnabled(false);
  fpsText->setPosition(4, 2);
  addChild(fpsText);
  addedConnection_ =
      addEventListener(rt::EventType::AddedToStage, [this](rt::Event&) { onAddedToStage(); });
  removedConnection_ = addEventListener(rt::EventType::RemovedFromStage,
                                        [this](rt::Event&) { onRemovedFromStage(); });
}

FPSCounter::~FPSCounter() = default;

void FPSCounter::onAddedToStage() {
  enterFrameConnection_ = addEventListener(rt::EventType::EnterFrame,
                                           [this](rt::Event& event) { onEnterFrame(event); });
}

void FPSCounter::onRemovedFromStage() {
  enterFrameConnection_.reset();
}

void FPSCounter::onEnterFrame(rt::Event& /*event*/) {
  fpsTick.getFtime();
  const rt::Stage* shown = stage();
  // In a window the game clock moves one step's time a step, so steps are counted on the real
  // clock there; the stage may be drawn more (or less) often than the game steps.
  const int steps = shown != nullptr ? shown->stepsPerSecond() : -1;
  std::string text =
      "FPS:" + (steps >= 0 ? std::to_string(steps) : std::to_string(fpsTick.fps_txt));
  if (shown != nullptr && shown->presentsPerSecond() >= 0) {
    text += " (" + std::to_string(shown->presentsPerSecond()) + " drawn)";
  }
  fpsText->setText(text);
}

}  // namespace game
