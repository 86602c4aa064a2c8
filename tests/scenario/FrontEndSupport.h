#pragma once

#include <string>
#include <vector>

#include "game/Entities/LevelData.h"
#include "game/Vandrelle.h"
#include "runtime/display/Button.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/TextLabel.h"

namespace scenario {

// Every label under `object`, the looks of buttons included (resting look first).
inline void CollectLabels(rt::DisplayObject& object, std::vector<rt::TextLabel*>& out) {
  if (auto* label = dynamic_cast<rt::TextLabel*>(&object)) out.push_back(label);
  if (auto* button = dynamic_cast<rt::Button*>(&object)) {
    for (const auto& look : {button->upState(), button->overState(), button->downState()}) {
      if (look) CollectLabels(*look, out);
    }
  }
  if (auto* group = dynamic_cast<rt::DisplayObjectContainer*>(&object)) {
    for (const auto& child : group->children()) CollectLabels(*child, out);
  }
}

// Every text under `object` as a player reads it: the resting looks of buttons, a line each.
inline std::string TextsOf(const rt::DisplayObject* object) {
  std::string out;
  if (object == nullptr) return out;
  if (const auto* label = dynamic_cast<const rt::TextLabel*>(object)) out += label->text() + "\n";
  if (const auto* button = dynamic_cast<const rt::Button*>(object)) {
    out += TextsOf(button->upState().get());
  }
  if (const auto* group = dynamic_cast<const rt::DisplayObjectContainer*>(object)) {
    for (const auto& child : group->children()) out += TextsOf(child.get());
  }
  return out;
}

// The day of that index cut to two short waves without bugs: won by waiting.
inline void ShortenDay(std::size_t index) {
  auto& day = *game::Vandrelle::levelsData.at(index);
  day.levelBugWaves.resize(2);
  for (auto& wave : day.levelBugWaves) {
    wave.durationMS = 3000;
    wave.bugsList.clear();
  }
}

}  // namespace scenario
