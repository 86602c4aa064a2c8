#pragma once

#include <cstdint>
#include <optional>
#include <sstream>

#include "app/proof/PlayProof.h"
#include "game/Services/ProofKeeper.h"
#include "runtime/display/InputEvent.h"

namespace rt {
class FrameLoop;
class LocalStore;
class Random;
class VirtualClock;
}  // namespace rt

namespace app {

// Keeps the proof of the campaign being played: at each beginning of a day or shop visit it
// reseeds the random source from the run's seed and starts a stretch; it takes every input event
// as the frame loop dispatches it; when the next stretch begins it keeps the finished one, or
// drops it when the same day or shop is begun again (a restart, a retry, a continue after a
// quit), so only the attempt that counted stays. Kept stretches go to the store "proof"
// (`proof.json` in the data folder) at once, atomically, as the record does.
class ProofRecorder final : public game::ProofKeeper {
 public:
  // Input of one stretch past this is not kept: the stretch cannot be proven.
  static constexpr std::size_t kMaxInputBytes = 8u * 1024u * 1024u;

  ProofRecorder(rt::LocalStore& store, rt::Random& random, rt::VirtualClock& clock,
                const rt::FrameLoop& loop, uint64_t runSeed, double frameRate);

  void observe(const rt::InputEvent& event);

  void StretchBegins(const game::PlayerData& record) override;
  void CampaignRestarts() override;
  void CampaignEnds(const game::PlayerData& record) override;
  [[nodiscard]] std::string FinishedProofJson() const override;

  // The chain of the campaign in progress (kept stretches only).
  [[nodiscard]] const PlayProof& chain() const { return chain_; }
  // The chain of the campaign that last ended (a submitted score, a finished campaign).
  [[nodiscard]] const std::optional<PlayProof>& finished() const { return finished_; }
  // The seed of the n-th stretch (from 1) begun in a run with this seed.
  static uint64_t StretchSeed(uint64_t runSeed, uint64_t n);

 private:
  struct Open {
    ProofStretch stretch;
    uint64_t beganAtFrame = 0;
    std::ostringstream input;
    bool overflowed = false;
  };
  [[nodiscard]] uint64_t relativeFrame() const;
  void close(const nlohmann::json& end, uint32_t score);
  void save();

  rt::LocalStore& store_;
  rt::Random& random_;
  rt::VirtualClock& clock_;
  const rt::FrameLoop& loop_;
  uint64_t runSeed_;
  double frameRate_;
  uint64_t begun_ = 0;
  PlayProof chain_;
  std::optional<Open> open_;
  std::optional<PlayProof> finished_;
};

}  // namespace app
