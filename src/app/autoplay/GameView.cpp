/*
 * Answers questions about a copied view: whether a point hits a bug, and which bug or button
 * matches. The lookups return pointers into the view's own lists, valid while those stay
 * unchanged, or null.
 */
#include "app/autoplay/GameView.h"

#include <cmath>
#include <numbers>

namespace app::autoplay {

bool BugView::Covers(double px, double py, double margin) const {
  // Into the bug's own turned frame, where its box is upright.
  const double radians = -rotation * std::numbers::pi / 180.0;
  // At a rotation of 90, a point 10 below the bug becomes (10, 0) in its frame.
  const double dx = px - x;
  const double dy = py - y;
  const double lx = dx * std::cos(radians) - dy * std::sin(radians);
  const double ly = dx * std::sin(radians) + dy * std::cos(radians);
  return lx >= hitRect.x - margin && lx <= hitRect.right() + margin && ly >= hitRect.y - margin &&
         ly <= hitRect.bottom() + margin;
}

const BugView* TableView::Bug(uintptr_t id) const {
  for (const auto& bug : bugs) {
    if (bug.id == id) return &bug;
  }
  return nullptr;
}

const ButtonView* GameView::Button(const std::string& name, const std::string& screen) const {
  for (const auto& button : buttons) {
    if (button.name == name && (screen.empty() || button.screen == screen)) return &button;
  }
  return nullptr;
}

}  // namespace app::autoplay
