/*
 * Cuts the play of a campaign into stretches and keeps them as a chain. StretchBegins opens a
 * stretch, observe() adds input to it, and close() moves it into `chain_`, which save() writes to
 * the store. The constructor reads that chain back, so a campaign can go on over several runs.
 */
#include "app/proof/ProofRecorder.h"

#include "app/InputScript.h"
#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"
#include "runtime/FrameLoop.h"
#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/Clock.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/platform/Random.h"

namespace app {
namespace {

constexpr int kMaxRecordNesting = 64;

nlohmann::json RecordJson(const game::PlayerData& record) {
  auto parsed = rt::ParseBoundedJson(record.toJSON(), kMaxRecordNesting);
  // An empty object stands in for a record that does not parse, as ProofStretch::FromJson asks for
  // an object.
  return parsed ? *parsed : nlohmann::json::object();
}

}  // namespace

ProofRecorder::ProofRecorder(rt::LocalStore& store, rt::Random& random, rt::VirtualClock& clock,
                             const rt::FrameLoop& loop, uint64_t runSeed, double frameRate)
    : store_(store),
      random_(random),
      clock_(clock),
      loop_(loop),
      runSeed_(runSeed),
      frameRate_(frameRate) {
  nlohmann::json kept = nlohmann::json::object();
  for (const char* key : {"game", "format", "stretches"}) {
    if (auto value = store_.get(key)) kept[key] = *value;
  }
  std::string error;
  // A chain that does not read starts empty: the campaign goes on, only its proof is broken.
  if (auto proof = PlayProof::FromJson(kept, error)) chain_ = std::move(*proof);
}

// Depends on nothing but its two arguments. Scaling by 2^53, the precision of a double, turns the
// draw into a whole number: 0.5 would give 4503599627370496.
uint64_t ProofRecorder::StretchSeed(uint64_t runSeed, uint64_t n) {
  rt::Random mixer(runSeed + n);
  return static_cast<uint64_t>(mixer.next() * 0x1.0p53);
}

// For a stretch begun at loop frame 100, input at loop frame 101 is frame 2 if it began during
// dispatch, since the rest of frame 100 was frame 1; otherwise it is frame 1.
uint64_t ProofRecorder::relativeFrame() const {
  if (!open_) return 0;
  return loop_.frameCount() - open_->beganAtFrame + (open_->stretch.midFrame ? 1 : 0);
}

void ProofRecorder::observe(const rt::InputEvent& event) {
  if (!open_ || open_->overflowed) return;
  InputScript::Write(open_->input, relativeFrame(), event);
  if (static_cast<std::size_t>(open_->input.tellp()) > kMaxInputBytes) {
    // The flag stays set until the stretch is gone: later events are ignored and close() drops it,
    // so a cut-off input is not kept.
    open_->overflowed = true;
    open_->input.str({});
  }
}

void ProofRecorder::StretchBegins(const game::PlayerData& record) {
  const nlohmann::json start = RecordJson(record);
  if (open_) {
    if (ProofStretch::SamePlace(open_->stretch.start, start)) {
      open_.reset();  // the same day or shop again: the abandoned attempt does not count
    } else {
      // The record that starts the new stretch also ends the old one, so the two match exactly
      // when the verifier compares them. This must come before `open_` is replaced, as close()
      // works on it.
      close(start, record.GetTotalScore());
    }
  }
  Open next;
  next.stretch.version = VANDRELLE_VERSION;
  next.stretch.start = start;
  next.stretch.tutorialFinished = game::Vandrelle::GetHasFinishedTutorial();
  // Abandoned attempts count too: if the first try of a day took n = 1, its retry takes n = 2 and
  // so another seed.
  next.stretch.seed = StretchSeed(runSeed_, ++begun_);
  next.stretch.frameRate = frameRate_;
  next.stretch.clockMs = clock_.exactMilliseconds();
  next.stretch.midFrame = loop_.dispatching();
  next.beganAtFrame = loop_.frameCount();
  random_.reseed(next.stretch.seed);
  open_.emplace(std::move(next));
}

void ProofRecorder::CampaignRestarts() {
  chain_.stretches.clear();
  open_.reset();
  save();
}

void ProofRecorder::CampaignEnds(const game::PlayerData& record) {
  if (open_) close(RecordJson(record), record.GetTotalScore());
  // A copy, so the finished proof outlives CampaignRestarts, which clears `chain_`.
  if (!chain_.stretches.empty()) finished_ = chain_;
}

std::string ProofRecorder::FinishedProofJson() const {
  return finished_ ? finished_->toJson().dump() : std::string();
}

void ProofRecorder::close(const nlohmann::json& end, uint32_t score) {
  Open& open = *open_;
  open.stretch.frames = relativeFrame();
  open.stretch.input = open.input.str();
  open.stretch.end = end;
  open.stretch.score = score;
  // Settled before the move and the reset, after which `open` refers to nothing.
  const bool keep = !open.overflowed && chain_.stretches.size() < PlayProof::kMaxStretches;
  if (keep) chain_.stretches.push_back(std::move(open.stretch));
  open_.reset();
  if (keep) save();
}

void ProofRecorder::save() {
  const nlohmann::json proof = chain_.toJson();
  for (const char* key : {"game", "format", "stretches"}) store_.set(key, proof[key]);
  store_.flush();
}

}  // namespace app
