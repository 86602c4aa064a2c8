/*
 * Judges a proof by replaying its stretches and comparing the results with what they claim. Run
 * loads the proof, has StretchReplay play the stretches in order, and asks Disagreement about the
 * outcomes. Alongside, it checks that the records join up from a new game. Both checks must pass
 * for the proof to be verified.
 */
#include "app/proof/ProofVerifier.h"

#include <optional>
#include <string>

#include "app/proof/PlayProof.h"
#include "app/proof/StretchReplay.h"

namespace app {
namespace {

std::string NameOf(std::size_t index, const ProofStretch& stretch) {
  return "stretch " + std::to_string(index + 1) + " (" + stretch.place() + ")";
}

// Why a stretch's replay does not bear out its claims, or nothing when it does.
std::optional<std::string> Disagreement(const ProofStretch& stretch,
                                        const StretchReplay::Outcome& outcome) {
  // The order matters: a replay that could not run has no results to compare, and a different game
  // version explains a mismatch better than the frame or score it leads to.
  if (!outcome.problem.empty()) return outcome.problem;
  if (stretch.version != VANDRELLE_VERSION) {
    return "played by version " + stretch.version + ", this is " + VANDRELLE_VERSION;
  }
  if (!outcome.reachedEnd) return "its input never reaches its end";
  if (outcome.endFrame != stretch.frames) {
    return "it ends at frame " + std::to_string(outcome.endFrame) + ", not " +
           std::to_string(stretch.frames);
  }
  if (outcome.end != stretch.end) return "its end record differs";
  if (outcome.score != stretch.score) {
    return "its score is " + std::to_string(outcome.score) + ", not " +
           std::to_string(stretch.score);
  }
  return std::nullopt;
}

}  // namespace

int ProofVerifier::Run(const std::filesystem::path& proofPath,
                       const std::filesystem::path& assetsDir, std::ostream& out) {
  std::string error;
  const auto proof = PlayProof::Load(proofPath, error);
  if (!proof) {
    out << "proof: unreadable: " << error << '\n';
    return kUnreadable;
  }
  if (proof->stretches.empty()) {
    out << "proof: rejected: it has no stretch\n";
    return kRejected;
  }
  // These hold the first failure of their sort. The loop goes on after one, so the report still
  // covers the later stretches.
  std::optional<std::string> rejection;
  std::optional<std::string> chainBreak;
  const auto& stretches = proof->stretches;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const ProofStretch& stretch = stretches[i];
    // Replays start from the stretch's own start record, not from the replay before, so one
    // failure does not spoil the next.
    const auto outcome = StretchReplay::Play(stretch, assetsDir);
    const auto why = Disagreement(stretch, outcome);
    out << NameOf(i, stretch) << ": " << (why ? "NOT reproduced: " + *why : "reproduced")
        << ", score " << outcome.score << ", end " << outcome.end.dump() << '\n';
    if (why && !rejection) rejection = NameOf(i, stretch) + ": " + *why;
    if (chainBreak) continue;
    // The first stretch is held against the record the replayed game itself had at its main menu,
    // not against anything in the proof.
    if (i == 0 && stretch.start != outcome.newGameRecord) {
      chainBreak = NameOf(i, stretch) + " does not start from a new game";
    } else if (i > 0 && stretch.start != stretches[i - 1].end) {
      chainBreak = NameOf(i, stretch) + " does not start where " + NameOf(i - 1, stretches[i - 1]) +
                   " ended";
    }
  }
  out << "chain: " << (chainBreak ? "not whole: " + *chainBreak : "whole from a new game") << '\n';
  // A failed replay takes precedence in the last line. If stretch 2 is not reproduced and stretch
  // 3 starts elsewhere, the chain line names stretch 3 and the verdict names stretch 2.
  if (!rejection && chainBreak) rejection = *chainBreak;
  if (rejection) {
    out << "proof: rejected: " << *rejection << '\n';
    return kRejected;
  }
  // Scores are campaign totals, so the last one stands for the whole proof and nothing is added
  // up.
  out << "proof: verified, score " << stretches.back().score << '\n';
  return kVerified;
}

}  // namespace app
