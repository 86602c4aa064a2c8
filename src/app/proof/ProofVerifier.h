#pragma once

#include <filesystem>
#include <ostream>

namespace app {

// `vandrelle --verify PROOF`: plays every stretch of a proof again and says, stretch by stretch,
// what it ended with and whether that is what the proof claims, then whether the chain is whole
// from a new game (each stretch starting where the one before it ended). The last line is
// "proof: verified, score N" or "proof: rejected: WHY".
class ProofVerifier {
 public:
  // Exit codes.
  static constexpr int kVerified = 0;
  static constexpr int kRejected = 1;
  static constexpr int kUnreadable = 2;

  static int Run(const std::filesystem::path& proofPath, const std::filesystem::path& assetsDir,
                 std::ostream& out);
};

}  // namespace app
