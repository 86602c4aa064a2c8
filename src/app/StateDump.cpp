/*
 * Reports the stage as data for a dump or a visitor. One recursive walk, CollectButtons, finds the
 * buttons for both forEachButton and the JSON array, so the two cannot disagree on which ones
 * count.
 */
#include "app/StateDump.h"

#include "runtime/display/Button.h"
#include "runtime/display/Stage.h"

namespace app {
namespace {

// Numbers in the dump are rounded to a thousandth so that dumps compare byte for byte and read
// easily.
double Tidy(double v) {
  // 1.23456 becomes 1235 after scaling and rounding, then 1.235.
  return std::round(v * 1000.0) / 1000.0;
}

void CollectButtons(const rt::DisplayObjectContainer& container, const rt::Stage& stage,
                    const StateDump::ScreenKeyOf& screenKeyOf,
                    const StateDump::ButtonVisit& visit) {
  for (const auto& child : container.children()) {
    // Skipping the child skips all below it, so a visible button in a hidden container is not
    // reported.
    if (!child->visible()) continue;
    if (auto* button = dynamic_cast<const rt::Button*>(child.get())) {
      if (!button->enabled() || !button->mouseEnabled()) continue;
      visit(button->name(), screenKeyOf ? screenKeyOf(*button) : std::string(),
            button->getBounds(&stage));
      // A button is a leaf here, even a disabled one: buttons nested in it are not looked for.
      continue;
    }
    auto* inner = dynamic_cast<const rt::DisplayObjectContainer*>(child.get());
    // A container that keeps the mouse from its children hides its whole branch from the walk.
    if (inner != nullptr && inner->mouseChildren())
      CollectButtons(*inner, stage, screenKeyOf, visit);
  }
}

}  // namespace

nlohmann::json StateDump::buttons(const rt::Stage& stage) const {
  nlohmann::json out = nlohmann::json::array();
  forEachButton(stage,
                [&out](const std::string& name, const std::string& screen, const rt::Rect& r) {
                  out.push_back({{"name", name},
                                 {"screen", screen},
                                 {"x", Tidy(r.x)},
                                 {"y", Tidy(r.y)},
                                 {"width", Tidy(r.width)},
                                 {"height", Tidy(r.height)}});
                });
  return out;
}

void StateDump::forEachButton(const rt::Stage& stage, const ButtonVisit& visit) const {
  CollectButtons(stage, stage, screenKeyOf_, visit);
}

nlohmann::json StateDump::build(const rt::Stage& stage, uint64_t frame, int32_t timeMs) const {
  nlohmann::json dump;
  dump["frame"] = frame;
  dump["timeMs"] = timeMs;
  dump["quality"] = rt::StageQualityName(stage.quality());
  // Runs before the buttons are set, so a contributor can replace the members above but not
  // "buttons".
  if (contributor_) contributor_(dump);
  dump["buttons"] = buttons(stage);
  return dump;
}

}  // namespace app
