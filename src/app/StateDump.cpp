#include "app/StateDump.h"

#include "runtime/display/Button.h"
#include "runtime/display/Stage.h"

namespace app {
namespace {

// Numbers in the dump are rounded to a thousandth so that dumps compare byte for byte and read
// easily.
double Tidy(double v) { return std::round(v * 1000.0) / 1000.0; }

void CollectButtons(const rt::DisplayObjectContainer& container, const rt::Stage& stage,
                    const StateDump::ScreenKeyOf& screenKeyOf, nlohmann::json& out) {
  for (const auto& child : container.children()) {
    if (!child->visible()) continue;
    if (auto* button = dynamic_cast<const rt::Button*>(child.get())) {
      if (!button->enabled() || !button->mouseEnabled()) continue;
      const rt::Rect r = button->getBounds(&stage);
      out.push_back({{"name", button->name()},
                     {"screen", screenKeyOf ? screenKeyOf(*button) : std::string()},
                     {"x", Tidy(r.x)},
                     {"y", Tidy(r.y)},
                     {"width", Tidy(r.width)},
                     {"height", Tidy(r.height)}});
      continue;
    }
    auto* inner = dynamic_cast<const rt::DisplayObjectContainer*>(child.get());
    if (inner != nullptr && inner->mouseChildren()) CollectButtons(*inner, stage, screenKeyOf, out);
  }
}

}  // namespace

nlohmann::json StateDump::buttons(const rt::Stage& stage) const {
  nlohmann::json out = nlohmann::json::array();
  CollectButtons(stage, stage, screenKeyOf_, out);
  return out;
}

nlohmann::json StateDump::build(const rt::Stage& stage, uint64_t frame, int32_t timeMs) const {
  nlohmann::json dump;
  dump["frame"] = frame;
  dump["timeMs"] = timeMs;
  dump["quality"] = rt::StageQualityName(stage.quality());
  if (contributor_) contributor_(dump);
  dump["buttons"] = buttons(stage);
  return dump;
}

}  // namespace app
