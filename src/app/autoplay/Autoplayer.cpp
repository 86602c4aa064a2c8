/*
 * Turns a stream of views into a campaign, one step for each call of Act. The new view joins a
 * short history, and decisions rest on one that is reactionFrames old, which makes the delay
 * between seeing and acting. Decide first finishes a click or a wait under way, then goes by the
 * top screen: press a button, hand the table to TablePlayer, shop or enter a name. Flags and
 * counters kept between calls carry these steps over several frames.
 */
#include "app/autoplay/Autoplayer.h"

#include <cmath>

#include "app/autoplay/ShopPlanner.h"
#include "game/Vandrelle.h"
#include "runtime/display/Event.h"

namespace app::autoplay {
namespace {

using game::Vandrelle;

// The player's own stream of the run's random source: the same for the same seed, and apart from
// the game's draws, which it leaves untouched.
constexpr uint64_t kOwnStream = 0x6175746f706c6179;  // "autoplay"
// Nothing happening for this long ends the run.
constexpr double kStallMs = 60000;
// A shop visit buys at most this many items.
constexpr int kMostPurchases = 60;
// Enough presses of Backspace to empty the name field.
constexpr int kErasures = 24;

}  // namespace

// settings_, random_ and hand_ must stay declared ahead of table_, which is built from them. The
// speed becomes pixels a frame here: 2000 a second at 24 frames is about 83.
Autoplayer::Autoplayer(AutoplaySettings settings, Hand::Sink sink)
    : settings_(std::move(settings)),
      random_(settings_.seed ^ kOwnStream),
      hand_(std::move(sink), settings_.pointerSpeed / settings_.frameRate, 3),
      table_(hand_, random_, settings_.frameRate, settings_.reactionFrames) {}

// Needs more than reactionFrames views, which Act checks first. With 6 views and a delay of 3 this
// is index 2, leaving two older ones for PlayTable.
const GameView& Autoplayer::Seen() const {
  return history_[history_.size() - 1 - static_cast<std::size_t>(settings_.reactionFrames)];
}

void Autoplayer::Act(GameView view) {
  frame_ = view.frame;
  hand_.BeginFrame();
  // Judged on the newest view, and before the move below empties it.
  WatchProgress(view);
  history_.push_back(std::move(view));
  while (history_.size() > static_cast<std::size_t>(settings_.reactionFrames) + 3) {
    history_.pop_front();
  }
  if (outcome_ != Outcome::Playing) {
    hand_.Release();
    return;
  }
  if (history_.size() <= static_cast<std::size_t>(settings_.reactionFrames)) return;
  Decide(Seen());
}

void Autoplayer::WatchProgress(const GameView& latest) {
  std::string mark;
  for (const auto& screen : latest.screens) mark += screen + "/";
  mark += std::to_string(latest.dayIndex);
  if (latest.table) mark += "/wave" + std::to_string(latest.table->waveIndex);
  if (latest.shop) mark += "/coins" + std::to_string(latest.shop->coins);
  mark += "/buttons" + std::to_string(latest.buttons.size());
  if (mark != progress_) {
    progress_ = std::move(mark);
    progressFrame_ = latest.frame;
    return;
  }
  // At 24 frames a second the limit is 1440 frames without a change in the mark.
  const double still =
      static_cast<double>(latest.frame - progressFrame_) * 1000 / settings_.frameRate;
  if (still >= kStallMs && outcome_ == Outcome::Playing) {
    Fail("nothing happened for a minute on " +
         (latest.screens.empty() ? std::string("an empty stage") : latest.screens.back()));
  }
}

void Autoplayer::Fail(const std::string& why) {
  outcome_ = Outcome::Failed;
  failure_ = "day " + std::to_string(day_) + ": " + why;
  hand_.Release();
}

void Autoplayer::Decide(const GameView& seen) {
  if (clicking_) {
    // A click is a press and a release on the same button.
    hand_.Release();
    clicking_ = false;
    // Long enough for the next decision to rest on a view taken after the click: pressed at frame
    // 10 and released at 11 with a delay of 3, it waits out 12 to 16 and decides at 17 on the view
    // of 14.
    waitFrames_ = settings_.reactionFrames + 2;
    return;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  // The leaderboard lies over everything else while it is up.
  if (seen.Button("closebutton", "") != nullptr) {
    EnterName(seen);
    return;
  }
  const std::string top = seen.TopScreen();
  if (top != Vandrelle::LEVEL_PLAY_SCREEN) onTable_ = false;
  if (top == Vandrelle::MAIN_MENU_SCREEN) {
    if (submitted_) {
      outcome_ = Outcome::Complete;
      return;
    }
    Click(seen, "playbutton", top);
  } else if (top == Vandrelle::CONTINUE_SCREEN) {
    if (Click(seen, settings_.newGame && !choseGame_ ? "restartbutton" : "continuebutton", top)) {
      choseGame_ = true;
    }
  } else if (top == Vandrelle::LEVEL_PLAY_SCREEN) {
    PlayTable(seen);
  } else if (top == Vandrelle::LEVEL_PAUSE_SCREEN) {
    Click(seen, "resumebutton", top);
  } else if (top == Vandrelle::LEVEL_OVER_WIN_SCREEN) {
    NoteDayOver(seen, true);
    Click(seen, "continuebutton", top);
  } else if (top == Vandrelle::LEVEL_OVER_LOSE_SCREEN) {
    NoteDayOver(seen, false);
    // NoteDayOver may just have failed the campaign, and then no retry is pressed.
    if (outcome_ == Outcome::Playing) Click(seen, "retrybutton", top);
  } else if (top == Vandrelle::SHOP_SCREEN) {
    Shop(seen);
  } else if (top == Vandrelle::GAME_COMPLETE_SCREEN) {
    if (seen.completeTotal) report_.SetFinalTotal(*seen.completeTotal);
    Click(seen, "submitscorebutton", top);
  } else if (top == Vandrelle::CREDITS_SCREEN || top == Vandrelle::INSTRUCTIONS_SCREEN) {
    // Opened by mistake: Escape closes it.
    hand_.Key(rt::keys::kEscape);
    waitFrames_ = settings_.reactionFrames + 2;
  }
}

void Autoplayer::PlayTable(const GameView& seen) {
  if (!seen.table) return;
  if (!onTable_) {
    onTable_ = true;
    tableFrom_ = seen.frame;
    dayNoted_ = false;
    purchases_ = 0;
  }
  day_ = seen.dayIndex + 1;
  waves_ = seen.table->waveCount;
  // The table as seen, and as seen in the two frames before.
  const std::size_t at = history_.size() - 1 - static_cast<std::size_t>(settings_.reactionFrames);
  TableSight sight;
  sight.frame = seen.frame;
  sight.now = &*seen.table;
  if (at >= 1 && history_[at - 1].table) sight.before = &*history_[at - 1].table;
  if (at >= 2 && history_[at - 2].table) sight.earlier = &*history_[at - 2].table;
  table_.Act(sight, frame_);
}

// The day-over screen is seen for several frames while the click is made, so dayNoted_ lets one
// record through until PlayTable clears it.
void Autoplayer::NoteDayOver(const GameView& seen, bool won) {
  if (dayNoted_ || !seen.dayOver) return;
  dayNoted_ = true;
  CampaignReport::Day day;
  day.day = day_;
  day.won = won;
  day.waves = waves_;
  day.results = *seen.dayOver;
  day.frames = seen.frame - tableFrom_;
  report_.Add(day);
  if (won) {
    lostDay_.reset();
    return;
  }
  // An empty lostDay_ equals no day, so a first loss passes; a win in between clears it.
  if (lostDay_ == day_) {
    Fail("lost twice in a row: no pet was left alive");
    return;
  }
  lostDay_ = day_;
}

void Autoplayer::Shop(const GameView& seen) {
  if (!seen.shop) return;
  if (purchases_ < kMostPurchases) {
    if (const auto item =
            ShopPlanner::NextPurchase(*seen.shop, seen.bossesTomorrow, seen.crowdsTomorrow)) {
      for (const auto& name : ShopPlanner::ButtonsFor(*item)) {
        if (Click(seen, name, Vandrelle::SHOP_SCREEN)) {
          // Click also returns true while the pointer is on its way, so only an actual press
          // counts against the limit.
          if (clicking_) ++purchases_;
          return;
        }
      }
    }
  }
  Click(seen, "doneshoppingbutton", Vandrelle::SHOP_SCREEN);
}

// Works through its steps over many calls: one Backspace a frame, then the text, then a pause
// before the submit click, and once that is pressed, the close button.
void Autoplayer::EnterName(const GameView& seen) {
  if (submitted_ || seen.Button("submitbutton", "") == nullptr) {
    Click(seen, "closebutton", "");
    return;
  }
  if (erased_ < kErasures) {
    hand_.Key(rt::keys::kBackspace);
    ++erased_;
    return;
  }
  if (!typed_) {
    hand_.Type(settings_.playerName);
    typed_ = true;
    waitFrames_ = settings_.reactionFrames + 1;
    return;
  }
  if (Click(seen, "submitbutton", "") && clicking_) submitted_ = true;
}

// True means the button was seen, not that it was pressed; clicking_ tells that, and makes Decide
// release on its next call. A mouse button still down is let go first, so the press starts a new
// click.
bool Autoplayer::Click(const GameView& seen, const std::string& name, const std::string& screen) {
  const ButtonView* button = seen.Button(name, screen);
  if (button == nullptr) return false;
  if (hand_.IsDown()) {
    hand_.Release();
    return true;
  }
  if (hand_.MoveToward(button->Middle()) && hand_.CanPress()) {
    hand_.Press();
    clicking_ = true;
  }
  return true;
}

}  // namespace app::autoplay
