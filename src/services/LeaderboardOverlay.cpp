/*
 * Shows the high scores over the game, with an optional name entry for a new score and an optional
 * online column. The constructor builds the whole display tree once; afterwards the refresh
 * methods only change texts, colours and stripes. Keys and on-screen buttons both end in typeText,
 * eraseLast, submit and close, which the flags submitted_ and closed_ guard against running again.
 * Being added to the stage takes the focus and starts the stage listeners; being removed undoes
 * both.
 */
#include "services/LeaderboardOverlay.h"

#include "game/Services/GameServices.h"
#include "game/Services/ProofKeeper.h"

#include <algorithm>
#include <utility>

#include "runtime/Runtime.h"
#include "runtime/display/Button.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/LocalStore.h"
#include "services/PlayerName.h"
#include "services/SqliteLeaderboard.h"

namespace services {
namespace {

// The game's look: flat warm colours, one darker tone for shading, a dark brown outline.
constexpr uint32_t kOutline = 0x2B1D14;
constexpr double kOutlineWidth = 2.5;
constexpr uint32_t kWood = 0x8A5A32;
constexpr uint32_t kWoodDark = 0x6E4424;
constexpr uint32_t kPaper = 0xF6E7C6;
constexpr uint32_t kPaperDark = 0xEAD5A8;
constexpr uint32_t kInk = 0x2B1D14;
constexpr uint32_t kInkSoft = 0x7A5A3C;
constexpr uint32_t kInkFaint = 0xB59B78;
constexpr uint32_t kTitleRed = 0xB5462C;
constexpr uint32_t kHighlight = 0xFFD45E;
constexpr uint32_t kGreen = 0x6F9A3C;
constexpr uint32_t kKey = 0xF3DDB0;
constexpr uint32_t kCream = 0xFFF4DA;

// The panel: the local board alone, or the local and the online board side by side.
constexpr double kPanelX = 70;
constexpr double kPanelWidth = 500;
constexpr double kWidePanelX = 8;
constexpr double kWidePanelWidth = 624;
// In the wide panel this leaves 256 for the online column: 624 less two margins of 28, this 296
// and a gap of 16.
constexpr double kLocalColumnWidth = 296;
// Colour of an online state that is neither verified nor rejected.
constexpr uint32_t kPending = 0xD9902A;
// While an own online score waits for its verdict, the board asks again this often (frames).
constexpr int kOnlineRefreshFrames = 48;
constexpr double kRowHeight = 20;
constexpr int kRowCount = SqliteLeaderboard::kTopCount;

// A factor above 1 lightens. The clamp keeps a channel from spilling into its neighbour: 0xF3DDB0
// times 1.12 would take red from 243 to 272, so it stops at 255.
uint32_t Darker(uint32_t color, double factor) {
  const auto part = [&](int shift) {
    const double v = static_cast<double>((color >> shift) & 0xFFu) * factor;
    return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)) << shift;
  };
  return part(16) | part(8) | part(0);
}

std::string FormatScore(uint32_t score) {
  const std::string digits = std::to_string(score);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // for 1234567 that is at i = 1 and i = 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::shared_ptr<rt::TextLabel> MakeLabel(const std::string& text, const std::string& font,
                                         double size, uint32_t color, bool bold,
                                         rt::TextLabel::Align align, double x, double y, double w,
                                         double h) {
  rt::TextLabel::Style style;
  style.font = font;
  style.size = size;
  style.color = color;
  style.bold = bold;
  style.align = align;
  auto label = std::make_shared<rt::TextLabel>(text, style, w, h);
  label->setPosition(x, y);
  // Labels lie on top of button plates, so they must not take the pointer from them.
  label->setMouseEnabled(false);
  return label;
}

// A thin faint line that parts the board's headings and columns.
std::shared_ptr<rt::Shape> MakeRule(double x1, double y1, double x2, double y2) {
  auto rule = std::make_shared<rt::Shape>();
  rule->graphics().lineStyle(1.5, kInkFaint);
  rule->graphics().moveTo(x1, y1);
  rule->graphics().lineTo(x2, y2);
  return rule;
}

// A rounded plate with its darker lower lip, the way the game's buttons and boards are drawn.
void DrawPlate(rt::Graphics& g, double x, double y, double w, double h, double radius,
               uint32_t color, double lip) {
  g.lineStyleNone();
  // The lip is drawn first, shifted down, so that the plate drawn over it leaves only the lower
  // edge in sight.
  g.beginFill(Darker(color, 0.72));
  g.drawRoundRect(x, y + lip, w, h, radius, radius);
  g.endFill();
  g.lineStyle(kOutlineWidth, kOutline);
  g.beginFill(color);
  g.drawRoundRect(x, y, w, h, radius, radius);
  g.endFill();
}

std::shared_ptr<rt::DisplayObjectContainer> MakeButtonLook(const std::string& caption, double w,
                                                           double h, uint32_t color,
                                                           double fontSize, double press,
                                                           uint32_t textColor) {
  auto look = std::make_shared<rt::DisplayObjectContainer>();
  auto plate = std::make_shared<rt::Shape>();
  // Pressing moves the plate down and shortens the lip by the same amount, so the lower edge stays
  // at h: unpressed 0 + (h - 3) + 3, pressed by two 2 + (h - 3) + 1.
  const double lip = 3 - press;
  DrawPlate(plate->graphics(), 0, press, w, h - 3, h * 0.4, color, lip);
  look->addChild(plate);
  // Centres the caption on the plate, taking a line as 1.3 times the font size: for h = 38 and
  // size 20 the offset is (35 - 26) / 2 = 4.5.
  const double textY = press + (h - 3 - fontSize * 1.3) / 2;
  look->addChild(MakeLabel(caption, "display", fontSize, textColor, true,
                           rt::TextLabel::Align::Center, 0, textY, w, fontSize * 1.5));
  return look;
}

// A row's background: the player's own row highlighted, every other row striped.
void PaintStripe(rt::Graphics& g, bool own, int index, double width) {
  // The same shape is painted again at every refresh, so the old stripe has to go first.
  g.clear();
  // Even indexes get the stripe; an odd row stays bare unless it is the player's own.
  if (!own && index % 2 != 0) return;
  g.beginFill(own ? kHighlight : kPaperDark, own ? 1.0 : 0.7);
  g.drawRoundRect(0, 0, width, kRowHeight - 1, 8, 8);
  g.endFill();
}

}  // namespace

LeaderboardOverlay::LeaderboardOverlay(std::shared_ptr<SqliteLeaderboard> board,
                                       std::string boardId, std::optional<uint32_t> offeredScore,
                                       std::function<void()> onClose, OnlineScoreBoard* online)
    : board_(std::move(board)),
      boardId_(std::move(boardId)),
      offeredScore_(offeredScore),
      onClose_(std::move(onClose)),
      online_(online),
      panelX_(online != nullptr ? kWidePanelX : kPanelX),
      panelWidth_(online != nullptr ? kWidePanelWidth : kPanelWidth) {
  setName("leaderboard");
  // The remembered name is needed only when there is a score to save under it.
  if (offeredScore_) name_ = LastUsedName();
  if (board_) entries_ = board_->top(boardId_);
  // build() ends by filling the rows from entries_ and the field from name_, so both must be set
  // before it.
  build();
  // Only the overlay's own arrival counts, not that of a child inside it.
  ownListeners_ += addEventListener(rt::EventType::AddedToStage, [this](rt::Event& event) {
    if (event.target == this) onAddedToStage();
  });
  ownListeners_ += addEventListener(rt::EventType::RemovedFromStage, [this](rt::Event& event) {
    if (event.target == this) onRemovedFromStage();
  });
  // Nothing under the board may react while it is up: key and pointer events stop here.
  for (rt::EventType type :
       {rt::EventType::KeyDown, rt::EventType::KeyUp, rt::EventType::TextInput}) {
    // The board handles the key itself before it stops the event.
    ownListeners_ += addEventListener(type, [this](rt::Event& event) {
      onKey(event);
      event.stopPropagation();
    });
  }
  for (rt::EventType type :
       {rt::EventType::MouseDown, rt::EventType::MouseUp, rt::EventType::Click}) {
    ownListeners_ += addEventListener(type, [](rt::Event& event) { event.stopPropagation(); });
  }
}

LeaderboardOverlay::~LeaderboardOverlay() = default;

std::string LeaderboardOverlay::LastUsedName() {
  if (!rt::Runtime::installed()) return {};
  const auto stored = rt::Runtime::current().stores().store(kLastUserStore).get(kLastUserKey);
  if (!stored || !stored->is_string()) return {};
  const std::string text = stored->get<std::string>();
  const std::string clean = CleanPlayerName(text);
  // The anonymous name is not offered back: the field starts empty and shows its hint instead.
  if (clean == kAnonymousPlayerName) return {};
  return clean;
}

void LeaderboardOverlay::build() {
  const bool withEntry = offeredScore_.has_value();
  // The extra height holds the name field and the two rows of keys.
  const double panelHeight = withEntry ? 452 : 346;
  const double top = (rt::Stage::kHeight - panelHeight) / 2;

  // Added before the panel so that everything on the panel is drawn over the dimmed game.
  auto backdrop = std::make_shared<rt::Shape>();
  backdrop->setName("backdrop");
  backdrop->graphics().beginFill(0x120A05, 0.62);
  backdrop->graphics().drawRect(0, 0, rt::Stage::kWidth, rt::Stage::kHeight);
  backdrop->graphics().endFill();
  addChild(backdrop);

  panel_ = std::make_shared<rt::DisplayObjectContainer>();
  panel_->setName("panel");
  addChild(panel_);

  auto frame = std::make_shared<rt::Shape>();
  rt::Graphics& g = frame->graphics();
  // Drop shadow, wooden frame, paper sheet.
  g.beginFill(0x000000, 0.35);
  g.drawRoundRect(panelX_ + 6, top + 8, panelWidth_, panelHeight, 28, 28);
  g.endFill();
  // The plate is five shorter than the panel because its lip adds five below.
  DrawPlate(g, panelX_, top, panelWidth_, panelHeight - 5, 28, kWood, 5);
  g.lineStyle(kOutlineWidth, kOutline);
  g.beginFill(kPaper);
  g.drawRoundRect(panelX_ + 12, top + 50, panelWidth_ - 24, panelHeight - 67, 14, 14);
  g.endFill();
  // Wood grain: a few long strokes of the darker tone on the frame's top.
  g.lineStyle(1.5, kWoodDark, 0.8);
  for (double gy : {top + 12.0, top + 22.0, top + 34.0}) {
    g.moveTo(panelX_ + 26, gy);
    g.curveTo(panelX_ + panelWidth_ / 2, gy + 4, panelX_ + panelWidth_ - 26, gy - 1);
  }
  g.lineStyleNone();
  panel_->addChild(frame);

  // Title on a red plate across the frame.
  auto plate = std::make_shared<rt::Shape>();
  DrawPlate(plate->graphics(), panelX_ + 130, top + 6, panelWidth_ - 260, 40, 16, kTitleRed, 4);
  panel_->addChild(plate);
  auto title = MakeLabel("High Scores", "display", 26, kCream, true, rt::TextLabel::Align::Center,
                         panelX_ + 130, top + 9, panelWidth_ - 260, 36);
  // MakeLabel has no outline setting, so the finished style is copied, changed and set again.
  rt::TextLabel::Style titleStyle = title->style();
  titleStyle.outline = kOutline;
  title->setStyle(titleStyle);
  panel_->addChild(title);

  buildRows(top + 58);
  // The entry row starts 296 below the top, where the button stands when there is no entry (346 -
  // 50).
  if (withEntry) buildEntry(top + 296);

  const double buttonY = top + panelHeight - 50;
  if (withEntry) {
    // Submit is kept with the keys in entryButtons_ so that submit() hides it too. Close is left
    // out, as it must stay usable.
    entryButtons_.push_back(addButton("submitbutton", "Submit", panelX_ + 110, buttonY, 130, 38,
                                      kGreen, 20, [this] { submit(); }));
    addButton("closebutton", "Close", panelX_ + panelWidth_ - 240, buttonY, 130, 38, kTitleRed, 20,
              [this] { close(); });
  } else {
    addButton("closebutton", "Close", panelX_ + (panelWidth_ - 130) / 2, buttonY, 130, 38,
              kTitleRed, 20, [this] { close(); });
  }
  // The labels were made empty and are filled here. The online rows wait until the overlay is on
  // the stage.
  refreshRows();
  refreshName();
}

void LeaderboardOverlay::buildRows(double top) {
  const double left = panelX_ + 28;
  const double width = online_ != nullptr ? kLocalColumnWidth : panelWidth_ - 56;
  // Beside the online board the columns close up.
  const double rankW = online_ != nullptr ? 30 : 40;
  const double nameX = online_ != nullptr ? 34 : 52;
  const double nameW = online_ != nullptr ? 160 : 240;
  const double scoreW = online_ != nullptr ? 96 : 140;
  // The score column ends 10 short of the right edge. In the single board it starts at 444 - 140 -
  // 10 = 294, just past the name column, which ends at 52 + 240 = 292.
  const double scoreX = width - scoreW - 10;
  constexpr uint32_t kHeader = kInkSoft;
  panel_->addChild(
      MakeLabel(online_ != nullptr ? "#  Here" : "#", "plain", 12, kHeader, true,
                online_ != nullptr ? rt::TextLabel::Align::Left : rt::TextLabel::Align::Center,
                left, top, online_ != nullptr ? 120 : 40, 16));
  // Beside the online board there is no room for this heading; the first one says Here instead.
  if (online_ == nullptr) {
    panel_->addChild(MakeLabel("Name", "plain", 12, kHeader, true, rt::TextLabel::Align::Left,
                               left + nameX, top, 220, 16));
  }
  panel_->addChild(MakeLabel("Score", "plain", 12, kHeader, true, rt::TextLabel::Align::Right,
                             left + scoreX, top, scoreW, 16));
  panel_->addChild(MakeRule(left, top + 18, left + width, top + 18));

  for (int i = 0; i < kRowCount; ++i) {
    const double y = top + 22 + i * kRowHeight;
    Row row;
    // The stripe is added before the row's labels so that it lies under them.
    row.stripe = std::make_shared<rt::Shape>();
    row.stripe->setPosition(left, y);
    panel_->addChild(row.stripe);
    row.rank = MakeLabel(std::to_string(i + 1), "display", 14, kInk, true,
                         rt::TextLabel::Align::Center, left, y + 1, rankW, 18);
    row.name = MakeLabel("", "plain", 14, kInk, false, rt::TextLabel::Align::Left, left + nameX,
                         y + 1, nameW, 18);
    row.score = MakeLabel("", "plain", 14, kInk, true, rt::TextLabel::Align::Right, left + scoreX,
                          y + 1, scoreW, 18);
    panel_->addChild(row.rank);
    panel_->addChild(row.name);
    panel_->addChild(row.score);
    // refreshRows() indexes rows_ up to kRowCount without a check, so every row must be made here.
    rows_.push_back(std::move(row));
  }
  if (online_ != nullptr) {
    // With the wide panel: left is 36, so this is 348 and the width passed on is 8 + 624 - 28 -
    // 348 = 256.
    const double onlineLeft = left + kLocalColumnWidth + 16;
    buildOnlineRows(onlineLeft, top, panelX_ + panelWidth_ - 28 - onlineLeft);
  }
}

void LeaderboardOverlay::buildOnlineRows(double left, double top, double width) {
  // Kept because refreshOnlineRows() paints the stripes again later and needs the same width.
  onlineWidth_ = width;
  panel_->addChild(MakeLabel("Online", "plain", 12, kInkSoft, true, rt::TextLabel::Align::Left,
                             left, top, 120, 16));
  panel_->addChild(MakeLabel("Score", "plain", 12, kInkSoft, true, rt::TextLabel::Align::Right,
                             left + width - 150, top, 80, 16));
  // The upright line stands in the middle of the 16 wide gap between the two boards.
  panel_->addChild(MakeRule(left - 8, top, left - 8, top + 22 + kRowCount * kRowHeight));
  for (int i = 0; i < kRowCount; ++i) {
    const double y = top + 22 + i * kRowHeight;
    OnlineRow row;
    row.stripe = std::make_shared<rt::Shape>();
    row.stripe->setPosition(left, y);
    panel_->addChild(row.stripe);
    // For a width of 256 the columns run from 4 to 100 for the name, 106 to 186 for the score and
    // 190 to 252 for the state.
    row.name = MakeLabel("", "plain", 13, kInk, false, rt::TextLabel::Align::Left, left + 4, y + 1,
                         width - 160, 18);
    row.score = MakeLabel("", "plain", 13, kInk, true, rt::TextLabel::Align::Right,
                          left + width - 150, y + 1, 80, 18);
    row.state = MakeLabel("", "plain", 10, kInkSoft, true, rt::TextLabel::Align::Right,
                          left + width - 66, y + 3, 62, 14);
    panel_->addChild(row.name);
    panel_->addChild(row.score);
    panel_->addChild(row.state);
    onlineRows_.push_back(std::move(row));
  }
}

void LeaderboardOverlay::refreshOnlineRows() {
  if (online_ == nullptr) return;
  // Read before the entries: should the board change between the two calls, the revision differs
  // at the next frame and the rows are drawn again.
  onlineRevision_ = online_->revision();
  onlineEntries_ = online_->entries();
  // The online board may hold more entries than there are rows; the rest are dropped.
  if (onlineEntries_.size() > static_cast<std::size_t>(kRowCount)) {
    onlineEntries_.resize(static_cast<std::size_t>(kRowCount));
  }
  for (int i = 0; i < kRowCount; ++i) {
    OnlineRow& row = onlineRows_[static_cast<std::size_t>(i)];
    const bool filled = static_cast<std::size_t>(i) < onlineEntries_.size();
    // Points into onlineEntries_, which therefore must not change while the loop runs.
    const OnlineScoreBoard::Entry* entry =
        filled ? &onlineEntries_[static_cast<std::size_t>(i)] : nullptr;
    PaintStripe(row.stripe->graphics(), entry != nullptr && entry->own, i, onlineWidth_);
    row.name->setColor(filled ? kInk : kInkFaint);
    row.score->setColor(filled ? kInk : kInkFaint);
    if (entry != nullptr) {
      row.name->setText(entry->name);
      row.score->setText(FormatScore(entry->value));
      row.state->setText(entry->state);
      row.state->setColor(entry->state == "verified"   ? kGreen
                          : entry->state == "rejected" ? kTitleRed
                                                       : kPending);
    } else {
      // Only the first row of an empty board carries the message; other unfilled rows show dots.
      row.name->setText(i == 0 && onlineEntries_.empty() ? "No scores yet" : "...");
      row.score->setText("-");
      row.state->setText("");
    }
  }
}

void LeaderboardOverlay::onEnterFrame() {
  if (online_ == nullptr) return;
  // The counter goes up every frame, whether or not a score is waiting, so the board is asked only
  // on multiples of 48.
  if (++framesShown_ % kOnlineRefreshFrames == 0 && online_->waiting()) online_->refresh();
  // Comparing revisions keeps the rows from being rebuilt on every frame.
  if (online_->revision() != onlineRevision_) refreshOnlineRows();
}

void LeaderboardOverlay::buildEntry(double top) {
  entryGroup_ = std::make_shared<rt::DisplayObjectContainer>();
  entryGroup_->setName("nameentry");
  panel_->addChild(entryGroup_);
  const double left = panelX_ + 28;

  entryGroup_->addChild(MakeLabel("Your score", "plain", 12, kInkSoft, true,
                                  rt::TextLabel::Align::Left, left, top - 2, 150, 16));
  entryGroup_->addChild(MakeLabel(FormatScore(*offeredScore_), "display", 20, kTitleRed, true,
                                  rt::TextLabel::Align::Left, left, top + 10, 170, 26));

  const double fieldX = left + 176;
  // What remains of the inner width beside the 176 kept for the score: 268 in the narrow panel,
  // 392 in the wide one.
  const double fieldW = panelWidth_ - 56 - 176;
  auto field = std::make_shared<rt::Shape>();
  field->graphics().lineStyle(2, kOutline);
  field->graphics().beginFill(0xFFFBF0);
  field->graphics().drawRoundRect(fieldX, top, fieldW, 32, 10, 10);
  field->graphics().endFill();
  entryGroup_->addChild(field);
  hintLabel_ = MakeLabel("type your name", "plain", 14, kInkFaint, false,
                         rt::TextLabel::Align::Left, fieldX + 20, top + 7, fieldW - 30, 20);
  entryGroup_->addChild(hintLabel_);
  nameLabel_ = MakeLabel("", "plain", 16, kInk, true, rt::TextLabel::Align::Left, fieldX + 10,
                         top + 6, fieldW - 16, 22);
  entryGroup_->addChild(nameLabel_);

  // The on-screen keyboard: A to M and N to Z, then space and delete at the ends of the rows.
  constexpr double kKeyW = 29, kKeyH = 27, kGap = 3;
  // Thirteen letters and one end key that is 18 wider, with 13 gaps: 406 + 39 + 18 = 463.
  const double rowWidth = 14 * kKeyW + 13 * kGap + 18;
  const double keysX = panelX_ + (panelWidth_ - rowWidth) / 2;
  for (int i = 0; i < 26; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    // Thirteen letters to a row: N has index 13 and so starts row 1 at column 0.
    const int row = i / 13;
    const double x = keysX + (i % 13) * (kKeyW + kGap);
    const double y = top + 40 + row * (kKeyH + 3);
    // The letter is captured by value because the loop variable is gone by the time the key is
    // clicked.
    entryButtons_.push_back(addButton("letter_" + letter, letter, x, y, kKeyW, kKeyH, kKey, 14,
                                      [this, letter] { typeText(letter); }));
  }
  // The end keys start 13 * 32 = 416 from the left and are 47 wide, which fills the 463 of the
  // row.
  const double endX = keysX + 13 * (kKeyW + kGap);
  entryButtons_.push_back(addButton("spacebutton", "space", endX, top + 40, kKeyW + 18, kKeyH, kKey,
                                    11, [this] { typeText(" "); }));
  entryButtons_.push_back(addButton("deletebutton", "del", endX, top + 40 + kKeyH + 3, kKeyW + 18,
                                    kKeyH, kKey, 11, [this] { eraseLast(); }));

  // Belongs to the panel and not to the entry group, because submit() hides that group just when
  // this message has to appear in its place.
  savedLabel_ = MakeLabel("", "display", 20, kGreen, true, rt::TextLabel::Align::Center,
                          panelX_ + 30, top + 20, panelWidth_ - 60, 30);
  savedLabel_->setVisible(false);
  panel_->addChild(savedLabel_);
}

std::shared_ptr<rt::Button> LeaderboardOverlay::addButton(const std::string& name,
                                                          const std::string& caption, double x,
                                                          double y, double w, double h,
                                                          uint32_t color, double fontSize,
                                                          std::function<void()> action) {
  // Keyboard keys are pale and need dark text; the coloured buttons take cream.
  const uint32_t text = color == kKey ? kInk : kCream;
  auto up = MakeButtonLook(caption, w, h, color, fontSize, 0, text);
  // The three looks differ in shade, and the pressed one also sits two lower.
  auto over = MakeButtonLook(caption, w, h, Darker(color, 1.12), fontSize, 0, text);
  auto down = MakeButtonLook(caption, w, h, Darker(color, 0.9), fontSize, 2, text);
  auto button = std::make_shared<rt::Button>(up, over, down, nullptr);
  // The name also steers the code: any name but the two below puts the button into the entry
  // group, and submit() looks up the close button by its name.
  button->setName(name);
  button->setPosition(x, y);
  // Keyboard keys belong to the entry row, which hides as a whole once the score is saved.
  const bool isKey = name != "submitbutton" && name != "closebutton";
  (entryGroup_ && isKey ? entryGroup_ : panel_)->addChild(button);
  ownListeners_ += button->addEventListener(rt::EventType::Click,
                                            [action = std::move(action)](rt::Event&) { action(); });
  return button;
}

void LeaderboardOverlay::refreshRows() {
  // Must agree with the width chosen in buildRows(), or the stripes would not fit the columns.
  const double width = online_ != nullptr ? kLocalColumnWidth : panelWidth_ - 56;
  for (int i = 0; i < kRowCount; ++i) {
    Row& row = rows_[static_cast<std::size_t>(i)];
    const bool filled = static_cast<std::size_t>(i) < entries_.size();
    // The row is matched by id, so another entry with the same name and score is not highlighted.
    // A saved score that did not reach the top list highlights nothing.
    const bool mine = filled && savedId_ && entries_[static_cast<std::size_t>(i)].id == *savedId_;
    PaintStripe(row.stripe->graphics(), mine, i, width);
    const uint32_t ink = filled ? kInk : kInkFaint;
    // The first three ranks are red, but only where there is a score.
    row.rank->setColor(i < 3 && filled ? kTitleRed : ink);
    row.name->setColor(ink);
    row.score->setColor(ink);
    if (filled) {
      const LeaderboardEntry& entry = entries_[static_cast<std::size_t>(i)];
      row.name->setText(entry.name);
      row.score->setText(FormatScore(entry.score));
    } else {
      row.name->setText(i == 0 && entries_.empty() ? "No scores yet" : "...");
      row.score->setText("-");
    }
  }
}

void LeaderboardOverlay::refreshName() {
  // Without an offered score no entry row was built, so there are no labels to fill.
  if (!nameLabel_) return;
  // The bar is only a drawn cursor and never becomes part of name_.
  nameLabel_->setText(name_ + "|");
  hintLabel_->setVisible(name_.empty());
}

void LeaderboardOverlay::typeText(const std::string& text) {
  // Text is taken only while a score is offered and not yet saved.
  if (submitted_ || closed_ || !offeredScore_) return;
  const std::string clean = StripControlCharacters(text);
  // Character by character, so that a long paste stops at the limit without splitting one.
  for (std::size_t at = 0; at < clean.size();) {
    std::size_t length = 1;
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx. For the two bytes
    // C3 A9 the loop sees A9 & C0 = 80 and takes both as one character.
    while (at + length < clean.size() &&
           (static_cast<uint8_t>(clean[at + length]) & 0xC0) == 0x80) {
      ++length;
    }
    // Checked before each character is added, so what fitted so far stays and the rest of the text
    // is dropped.
    if (Utf8Length(name_) >= kMaxPlayerNameLength) break;
    name_.append(clean, at, length);
    at += length;
  }
  refreshName();
}

void LeaderboardOverlay::eraseLast() {
  if (submitted_ || closed_) return;
  PopLastCharacter(name_);
  refreshName();
}

// Called both by the overlay's own listeners and by those on the stage. Text goes to typeText; the
// other events go through the press and release bookkeeping and then the switch.
void LeaderboardOverlay::onKey(rt::Event& event) {
  if (closed_) return;
  if (event.type == rt::EventType::TextInput) {
    typeText(event.text);
    return;
  }
  // A key acts on its press; a release acts only when its press was not seen (scripted input
  // sends releases alone), so a real key never acts twice.
  if (event.type == rt::EventType::KeyDown) {
    keysDown_.push_back(event.keyCode);
  } else {
    // A real Enter is noted and acts on its press; its release is found here, forgotten and
    // ignored. A release with no noted press goes on to the switch.
    auto seen = std::find(keysDown_.begin(), keysDown_.end(), event.keyCode);
    if (seen != keysDown_.end()) {
      keysDown_.erase(seen);
      return;
    }
  }
  switch (event.keyCode) {
    case rt::keys::kBackspace:
      eraseLast();
      break;
    case rt::keys::kEnter:
      // With a score to save, the first Enter submits and the next one closes; otherwise Enter
      // closes at once.
      if (offeredScore_ && !submitted_) {
        submit();
      } else {
        close();
      }
      break;
    case rt::keys::kEscape:
      close();
      break;
    default:
      break;
  }
}

// Saves the offered score, locally and online where possible, and turns the entry row into a
// message. True means that the submission was carried out, not that the local save succeeded:
// savedId_ tells that.
bool LeaderboardOverlay::submit() {
  if (submitted_ || closed_ || !offeredScore_) return false;
  // Set before any other work, so that a second call returns at the top and the score is not saved
  // twice.
  submitted_ = true;
  const std::string clean = CleanPlayerName(name_);
  if (board_) {
    savedId_ = board_->submit(boardId_, clean, *offeredScore_);
    // Read again so that the list includes the new score if it ranks.
    entries_ = board_->top(boardId_);
  }
  // Online, a score counts only with the proof of the campaign that earned it.
  if (auto* keeper = game::GameServices::Current().proofKeeper; online_ != nullptr && keeper) {
    const std::string proof = keeper->FinishedProofJson();
    // With no proof to show, nothing is sent online; the local save is not affected.
    if (!proof.empty()) online_->submit(clean, *offeredScore_, proof);
    // Draws the online rows at once instead of waiting for the next frame to notice a new
    // revision.
    refreshOnlineRows();
  }
  if (rt::Runtime::installed()) {
    rt::LocalStore& store = rt::Runtime::current().stores().store(kLastUserStore);
    // This is the name LastUsedName() puts into the field next time.
    store.set(kLastUserKey, clean);
    store.flush();
  }
  for (const auto& button : entryButtons_) {
    button->setEnabled(false);
    button->setVisible(false);
  }
  if (entryGroup_) entryGroup_->setVisible(false);
  // Close is the one thing left to do: it moves to the middle.
  if (auto closeButton = panel_->getChildByName("closebutton")) {
    // Its place beside Submit was left of the right edge by 240; alone, it is centred by its own
    // width.
    closeButton->setX(panelX_ + (panelWidth_ - closeButton->width()) / 2);
  }
  if (savedLabel_) {
    // savedId_ is also empty when there is no local board, so that case shows the apology too.
    savedLabel_->setText(savedId_ ? "Saved as " + clean + "!"
                                  : "Sorry, the score could not be saved");
    savedLabel_->setVisible(true);
  }
  // Runs after savedId_ and entries_ are set, so the new row is found and highlighted.
  refreshRows();
  // Buttons may just have vanished from under a pointer that did not move, so its target is worked
  // out again.
  if (rt::Stage* stage = this->stage()) stage->refreshPointerTarget();
  return true;
}

void LeaderboardOverlay::close() {
  if (closed_) return;
  // Set first, so that a close() called from the removal or the callback returns at once.
  closed_ = true;
  // Whoever holds the overlay may drop it inside onClose; it must live to the end of this call.
  auto self = shared_from_this();
  // Removal comes before the callback, so the callback finds the overlay already off its parent.
  if (DisplayObjectContainer* owner = parent()) owner->removeChild(this);
  if (onClose_) {
    // The callback is moved out before it runs, so it can run only once. The member is then set to
    // null because a moved-from std::function has no specified content.
    auto callback = std::move(onClose_);
    onClose_ = nullptr;
    callback();
  }
}

void LeaderboardOverlay::onAddedToStage() {
  rt::Stage* stage = this->stage();
  if (stage == nullptr) return;
  rt::DisplayObject* focused = stage->focus();
  // Held weakly, so that the board does not keep alive an object the game drops meanwhile.
  previousFocus_ = focused != nullptr && focused != this ? focused->weak_from_this()
                                                         : std::weak_ptr<rt::DisplayObject>();
  // shared_from_this() requires that the overlay is owned by a shared_ptr.
  stage->setFocus(shared_from_this());
  // Presses noted during an earlier showing no longer count.
  keysDown_.clear();
  // Keys that another object received (the focus moved away) still reach the board.
  stageListeners_.clear();
  for (rt::EventType type :
       {rt::EventType::KeyDown, rt::EventType::KeyUp, rt::EventType::TextInput}) {
    stageListeners_ += stage->addEventListener(type, [this](rt::Event& event) {
      // Events aimed at the overlay or its children are handled by its own listeners; without this
      // test such a key could act twice.
      if (event.target != nullptr && contains(event.target)) return;
      onKey(event);
    });
  }
  if (online_ != nullptr) {
    // Asks for fresh scores and then draws what the board holds now; later changes are picked up
    // in onEnterFrame().
    online_->refresh();
    refreshOnlineRows();
    stageListeners_ += stage->addEventListener(rt::EventType::EnterFrame,
                                               [this](rt::Event& /*event*/) { onEnterFrame(); });
  }
  stage->refreshPointerTarget();
}

void LeaderboardOverlay::onRemovedFromStage() {
  // Cleared before the stage is looked at, so the listeners go even when there is no stage to ask.
  stageListeners_.clear();
  rt::Stage* stage = this->stage();
  if (stage == nullptr) return;
  // The focus is given back only if the board still has it. If the earlier object is gone, lock()
  // yields null and nothing from before is focused.
  if (stage->focus() == this) stage->setFocus(previousFocus_.lock());
  previousFocus_.reset();
}

}  // namespace services
