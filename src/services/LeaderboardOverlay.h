#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "services/LeaderboardEntry.h"
#include "services/orvel/OnlineScoreBoard.h"

namespace rt {
class Button;
class Shape;
class TextLabel;
}  // namespace rt

namespace services {

class OnlineScoreBoard;
class SqliteLeaderboard;

// The leaderboard as the player sees it in the game: a dimmed backdrop over the whole stage that
// takes every pointer press, and a wooden panel with the board's top ten. When a score is
// offered, a name entry row, an on-screen keyboard and a submit button let the player save it
// once; the name is typed (text input, Backspace, Enter) or clicked letter by letter, and starts
// as the last name used (local store "lastUsername", key "lastUser"), which a save updates.
//
// While on the stage it holds the keyboard focus and keeps key and pointer events from reaching
// the game under it. Escape or the close button removes it from its parent, gives the focus back
// and then runs onClose, once.
//
// Buttons, by name: "closebutton", "submitbutton", "letter_A" to "letter_Z", "spacebutton",
// "deletebutton".
class LeaderboardOverlay : public rt::DisplayObjectContainer {
 public:
  static constexpr const char* kLastUserStore = "lastUsername";
  static constexpr const char* kLastUserKey = "lastUser";

  // Made with std::make_shared (it hands out weak references to itself).
  // With an online board, its top ten stands beside the local one, each entry with its state,
  // and a saved score is also sent there with its proof of play.
  LeaderboardOverlay(std::shared_ptr<SqliteLeaderboard> board, std::string boardId,
                     std::optional<uint32_t> offeredScore, std::function<void()> onClose,
                     OnlineScoreBoard* online = nullptr);
  ~LeaderboardOverlay() override;

  // Saves the offered score under the entered name and remembers the name. Only the first call
  // with a score offered saves; the others do nothing. Returns whether this call saved.
  bool submit();
  // Leaves the display and runs onClose (only the first time).
  void close();

  [[nodiscard]] const std::string& enteredName() const { return name_; }
  [[nodiscard]] bool submitted() const { return submitted_; }
  [[nodiscard]] bool closed() const { return closed_; }
  [[nodiscard]] const std::vector<LeaderboardEntry>& shownEntries() const { return entries_; }
  // The online board's rows as shown (empty without an online board).
  [[nodiscard]] const std::vector<OnlineScoreBoard::Entry>& shownOnlineEntries() const {
    return onlineEntries_;
  }

  // The name the board proposes: the last one saved, or empty when none was (the default
  // "Anonymous" counts as none).
  [[nodiscard]] static std::string LastUsedName();

 private:
  void build();
  void buildRows(double top);
  void buildEntry(double top);
  void refreshRows();
  void buildOnlineRows(double left, double top, double width);
  void refreshOnlineRows();
  void onEnterFrame();
  void refreshName();
  void typeText(const std::string& text);
  void eraseLast();
  void onKey(rt::Event& event);
  void onAddedToStage();
  void onRemovedFromStage();
  std::shared_ptr<rt::Button> addButton(const std::string& name, const std::string& caption,
                                        double x, double y, double w, double h, uint32_t color,
                                        double fontSize, std::function<void()> action);

  std::shared_ptr<SqliteLeaderboard> board_;
  std::string boardId_;
  std::optional<uint32_t> offeredScore_;
  std::function<void()> onClose_;
  OnlineScoreBoard* online_;
  double panelX_;
  double panelWidth_;
  std::string name_;
  bool submitted_ = false;
  bool closed_ = false;
  std::optional<int64_t> savedId_;
  std::vector<LeaderboardEntry> entries_;
  std::vector<int> keysDown_;  // key presses seen, so their releases do not act twice

  std::shared_ptr<rt::DisplayObjectContainer> panel_;
  struct Row {
    std::shared_ptr<rt::Shape> stripe;
    std::shared_ptr<rt::TextLabel> rank, name, score;
  };
  std::vector<Row> rows_;
  struct OnlineRow {
    std::shared_ptr<rt::Shape> stripe;
    std::shared_ptr<rt::TextLabel> name, score, state;
  };
  std::vector<OnlineRow> onlineRows_;
  std::vector<OnlineScoreBoard::Entry> onlineEntries_;
  double onlineWidth_ = 0;
  uint64_t onlineRevision_ = 0;
  int framesShown_ = 0;
  std::shared_ptr<rt::TextLabel> nameLabel_, hintLabel_, savedLabel_;
  std::shared_ptr<rt::DisplayObjectContainer> entryGroup_;  // field, keyboard and submit
  std::vector<std::shared_ptr<rt::Button>> entryButtons_;

  std::weak_ptr<rt::DisplayObject> previousFocus_;
  rt::ConnectionList ownListeners_;    // for the overlay's whole life
  rt::ConnectionList stageListeners_;  // while on the stage
};

}  // namespace services
