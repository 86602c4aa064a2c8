/*
 * Turns a list of saved files that were set aside into a small drawn note. ForNewlyKeptFiles takes
 * the list from the stores and makes a note only when there is something in it; the constructor
 * draws the paper and fits the words from Message onto it. Message reads the first path, so a list
 * given to it or to the constructor must not be empty.
 */
#include "game/UI/Widgets/KeptFilesNotice.h"

#include "runtime/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/LocalStore.h"

namespace game {
namespace {

constexpr uint32_t kOutline = 0x2b1d14;
constexpr uint32_t kPaper = 0xf3e6c8;
constexpr uint32_t kPaperShade = 0xe2cfa5;
constexpr uint32_t kInk = 0x5a3a22;

}  // namespace

std::shared_ptr<KeptFilesNotice> KeptFilesNotice::ForNewlyKeptFiles() {
  if (!rt::Runtime::installed() || rt::Runtime::current().services().stores == nullptr) {
    return nullptr;
  }
  const std::vector<std::filesystem::path> kept =
      rt::Runtime::current().stores().takeNewlyKeptAside();
  if (kept.empty()) return nullptr;
  return std::make_shared<KeptFilesNotice>(kept);
}

std::string KeptFilesNotice::Message(const std::vector<std::filesystem::path>& kept) {
  if (kept.size() == 1) {
    return "A saved file could not be read. It is kept as it was: " + kept.front().string();
  }
  return std::to_string(kept.size()) +
         " saved files could not be read, so they were kept as they were (names with "
         "\"unreadable\") in " +
         kept.front().parent_path().string();
}

KeptFilesNotice::KeptFilesNotice(const std::vector<std::filesystem::path>& kept) {
  setName(NAME);
  setPosition(X, Y);
  // Only a note: presses go to whatever lies under it.
  setMouseEnabled(false);
  setMouseChildren(false);

  auto paper = std::make_shared<rt::Shape>();
  rt::Graphics& g = paper->graphics();
  g.lineStyleNone();
  g.beginFill(kPaperShade);
  // The shade goes down first and reaches y 35, while the outlined paper ends at 30.75 + 1.25 =
  // 32, so a band of 3 shows below it.
  g.drawRoundRect(1, 3, WIDTH - 1, HEIGHT - 2, 10, 10);
  g.endFill();
  g.lineStyle(2.5, kOutline);
  g.beginFill(kPaper);
  g.drawRoundRect(1.25, 1.25, WIDTH - 2.5, HEIGHT - 4.5, 10, 10);
  g.endFill();
  addChild(paper);

  rt::TextLabel::Style style;
  style.font = "plain";
  style.size = 11;
  style.color = kInk;
  style.wordWrap = true;
  auto text = std::make_shared<rt::TextLabel>(Message(kept), style, WIDTH - 16, HEIGHT - 6);
  text->setName("keptfilestext");
  text->setPosition(8, 2);
  text->setMouseEnabled(false);
  // A long folder name gets smaller type rather than leaving the note.
  while (text->textHeight() > text->boxHeight() && style.size > 7) {
    // From 11 down to 7 in halves makes at most 8 steps, so the loop ends even when the text still
    // does not fit.
    style.size -= 0.5;
    text->setStyle(style);
  }
  addChild(text);
}

}  // namespace game
