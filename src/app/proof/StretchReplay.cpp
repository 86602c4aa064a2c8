/*
 * Plays one recorded stretch again in a headless game of its own and reports how it ended. Play
 * checks the claimed bounds, brings a fresh Program to the main menu, puts the start record, clock
 * and tutorial flag in place, then feeds the input frame by frame. A ReplayKeeper stands in as the
 * game's proof keeper: it reseeds the random source when the stretch begins and catches the record
 * at its end. What goes wrong on the way is told in `problem`, for the caller to judge.
 */
#include "app/proof/StretchReplay.h"

#include <cstdlib>
#include <optional>
#include <sstream>

#include "app/InputScript.h"
#include "app/Program.h"
#include "game/Entities/PlayerData.h"
#include "game/Services/GameServices.h"
#include "game/Services/ProofKeeper.h"
#include "game/UI/Screen.h"
#include "game/Vandrelle.h"
#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/ScratchFolder.h"

namespace app {
namespace {

constexpr int kMaxRecordNesting = 64;
// The preloader and the splash screen take a few hundred frames; a game that is not at its main
// menu long after is not going to be.
constexpr int kMaxFramesToMainMenu = 3000;

// Records pass through the same text and parser as in ProofRecorder, so that the verifier can
// compare them by value.
nlohmann::json RecordJson(const game::PlayerData& record) {
  auto parsed = rt::ParseBoundedJson(record.toJSON(), kMaxRecordNesting);
  return parsed ? *parsed : nlohmann::json::object();
}

// The keeper of a replay: it gives the stretch its own seed when it begins, and notes the record
// at the stretch's end, whatever ends it.
class ReplayKeeper final : public game::ProofKeeper {
 public:
  ReplayKeeper(rt::Random& random, uint64_t seed) : random_(random), seed_(seed) {}
  void StretchBegins(const game::PlayerData& record) override {
    // The first call is the beginning of the replayed stretch, the second its end. Reseeding here,
    // at the same call where the recorder does it, makes random draws before that point
    // irrelevant.
    if (!begun_) {
      begun_ = true;
      random_.reseed(seed_);
      return;
    }
    end(record);
  }
  void CampaignRestarts() override {}
  void CampaignEnds(const game::PlayerData& record) override {
    // An end reported before the stretch has begun is not its end.
    if (begun_) end(record);
  }
  [[nodiscard]] std::string FinishedProofJson() const override { return {}; }
  [[nodiscard]] const std::optional<nlohmann::json>& ended() const { return ended_; }
  [[nodiscard]] uint32_t score() const { return score_; }

 private:
  void end(const game::PlayerData& record) {
    // The first end counts; a later one in the same frame must not overwrite the record.
    if (ended_) return;
    ended_ = RecordJson(record);
    score_ = record.GetTotalScore();
  }
  rt::Random& random_;
  uint64_t seed_;
  bool begun_ = false;
  std::optional<nlohmann::json> ended_;
  uint32_t score_ = 0;
};

bool AtMainMenu() {
  auto* root = game::Vandrelle::instance;
  if (root == nullptr || root->children().empty()) return false;
  const auto found = game::Vandrelle::screens.find(game::Vandrelle::MAIN_MENU_SCREEN);
  // The last child is the one drawn on top, so the menu has to be the front screen, not merely
  // exist.
  return found != game::Vandrelle::screens.end() &&
         root->children().back().get() == found->second.get();
}

// Restores the keeper the program had when the replay is over.
struct KeeperSwap {
  game::ProofKeeper* previous;
  explicit KeeperSwap(game::ProofKeeper* keeper)
      : previous(game::GameServices::Current().proofKeeper) {
    game::GameServices::Current().proofKeeper = keeper;
  }
  ~KeeperSwap() { game::GameServices::Current().proofKeeper = previous; }
};

}  // namespace

StretchReplay::Outcome StretchReplay::Play(const ProofStretch& stretch,
                                           const std::filesystem::path& assetsDir) {
  Outcome outcome;
  if (stretch.frames == 0 || stretch.frames > kMaxFrames) {
    outcome.problem =
        "its length of " + std::to_string(stretch.frames) + " frames is out of bounds";
    return outcome;
  }
  // Written as a negated range so that a NaN fails too. It also keeps zero out of the division
  // that gives the frame's length.
  if (!(stretch.frameRate >= 1 && stretch.frameRate <= 120)) {
    outcome.problem = "its frame rate is out of bounds";
    return outcome;
  }
  std::istringstream inputText(stretch.input);
  std::string error;
  const auto input = InputScript::Parse(inputText, error);
  if (!input) {
    outcome.problem = "its input does not read: " + error;
    return outcome;
  }
  // Events past the last frame would never be fed in, so such a stretch is refused outright.
  if (input->lastFrame() > stretch.frames) {
    outcome.problem = "its input goes on past its end";
    return outcome;
  }
  // A data folder of the replay's own, removed with it.
  const rt::ScratchFolder scratch("vandrelle-replay");
  if (scratch.path().empty()) {
    outcome.problem = "no scratch folder for the replay";
    return outcome;
  }

  Options options;
  options.headless = true;
  options.mute = true;
  options.seed = 1;
  options.fps = stretch.frameRate;
  // An empty folder keeps the player's own saves out of the replay, so the record found at the
  // menu is that of a new game.
  options.dataDir = scratch.path().string();
  options.assetsDir = assetsDir.string();
  options.recordProof = false;
  Program program(options);
  program.start();
  for (int i = 0; i < kMaxFramesToMainMenu && !AtMainMenu(); ++i) program.step(1);
  if (!AtMainMenu()) {
    outcome.problem = "the game did not reach its main menu";
    return outcome;
  }
  // Must be taken before the stretch's start record replaces the player data below.
  if (game::Vandrelle::playerData) outcome.newGameRecord = RecordJson(*game::Vandrelle::playerData);

  auto start = game::PlayerData::fromJSON(stretch.start.dump());
  if (!start) {
    outcome.problem = "its start record does not read";
    return outcome;
  }
  ReplayKeeper keeper(program.random(), stretch.seed);
  // Declared after `keeper`, so it is destroyed first and the services do not keep a pointer to a
  // dead keeper. It has to be in place before the level or shop starts, to catch the beginning.
  KeeperSwap swap(&keeper);
  game::Vandrelle::playerData = std::move(start);
  game::Vandrelle::SetHasFinishedTutorial(stretch.tutorialFinished);
  program.virtualClock().set(stretch.clockMs);
  if (game::Vandrelle::playerData->atShop) {
    game::Vandrelle::PlayCurrentShop();
  } else {
    game::Vandrelle::PlayCurrentLevel();
  }

  // At 24 frames a second this is about 41.67 ms. A stretch begun mid-frame plays frame 1 at
  // `clockMs` itself and frame 2 one step later; otherwise frame 1 is already a step on.
  const double frameMs = 1000.0 / program.stage().frameRate();
  for (uint64_t frame = 1; frame <= stretch.frames && !keeper.ended(); ++frame) {
    // Frame 1 is the rest of the frame the stretch began in, when it began during one.
    if (frame > 1 || !stretch.midFrame) program.virtualClock().advance(frameMs);
    // Queued before the frame runs, so the events are dispatched in the frame they were recorded
    // for.
    for (const rt::InputEvent& event : input->eventsAt(frame)) program.queueInput(event);
    program.runFrame();
    // This number has to equal the recorded `frames`: a stretch begun mid-frame at loop frame 100
    // and closed at 500 claims 401, and its replay must end in frame 401.
    if (keeper.ended()) outcome.endFrame = frame;
  }
  // If the frames run out first, `reachedEnd` is not set and the verifier rejects the stretch.
  if (keeper.ended()) {
    outcome.reachedEnd = true;
    outcome.end = *keeper.ended();
    outcome.score = keeper.score();
  }
  return outcome;
}

}  // namespace app
