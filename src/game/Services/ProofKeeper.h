#pragma once

#include <string>

namespace game {

class PlayerData;

// Keeps what is needed to play a campaign again: the controller tells it where one stretch of play
// ends and the next begins (a day or the shop shown from the record), and where a campaign ends.
// It may reseed the random source at a beginning, so that each stretch stands alone.
class ProofKeeper {
 public:
  virtual ~ProofKeeper() = default;
  // A day or the shop is about to be shown, made from `record`: the stretch in progress ends with
  // this record (or, when it started from the same place, was abandoned) and a new one begins.
  virtual void StretchBegins(const PlayerData& record) = 0;
  // A new game record replaced the campaign: what was kept of the old one is dropped.
  virtual void CampaignRestarts() = 0;
  // The campaign ends with `record` (a score is submitted, or the last day was won): the stretch
  // in progress ends with it and the chain is kept as the proof of that score.
  virtual void CampaignEnds(const PlayerData& record) = 0;
  // The proof of the campaign that ended last, as JSON text; "" when there is none.
  [[nodiscard]] virtual std::string FinishedProofJson() const = 0;
};

}  // namespace game
