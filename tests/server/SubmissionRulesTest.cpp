/*
 * Checks what the score server takes from outside, in two independent halves. Names, modes, game
 * ids, score values and packed proofs go to static checks of SubmissionRules, which answer with a
 * plain yes or no or with an optional that is empty on refusal. RateLimiter is then driven with
 * times the test passes in, so a minute goes by without waiting.
 */
#include <gtest/gtest.h>

#include "server/ProofFixture.h"
#include "server/RateLimiter.h"
#include "server/SubmissionRules.h"

namespace servertest {
namespace {

using server::SubmissionRules;

TEST(SubmissionRules, NamesAreShortPlainAndTrimmed) {
  struct Case {
    std::string raw;
    std::optional<std::string> kept;
  };
  // A bad name is refused whole, not repaired: " padded" gives nullopt, not "padded". Only the
  // empty name is replaced. Twenty-four letters pass and twenty-five do not. The explicit length 8
  // in the nul case keeps the bytes after the NUL, which a plain literal would lose.
  const Case cases[] = {
      {"Ninja", "Ninja"},
      {"Mei-Lin_2.0", "Mei-Lin_2.0"},
      {"two words", "two words"},
      {"", "Anonymous"},
      {std::string(24, 'a'), std::string(24, 'a')},
      {std::string(25, 'a'), std::nullopt},
      {" padded", std::nullopt},
      {"padded ", std::nullopt},
      {"Robert'); DROP TABLE scores;--", std::nullopt},
      {"<script>alert(1)</script>", std::nullopt},
      {"tab\there", std::nullopt},
      {"new\nline", std::nullopt},
      {std::string("nul\0byte", 8), std::nullopt},
      {"\xE2\x80\xAE"
       "evil",
       std::nullopt},  // a right-to-left override
      {"caf\xC3\xA9", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubmissionRules::Name(c.raw), c.kept) << c.raw;
  }
}

TEST(SubmissionRules, ModesGameIdsAndValues) {
  EXPECT_TRUE(SubmissionRules::Mode("normal"));
  EXPECT_FALSE(SubmissionRules::Mode(""));
  EXPECT_FALSE(SubmissionRules::Mode("Normal"));
  EXPECT_FALSE(SubmissionRules::Mode(std::string(17, 'a')));
  EXPECT_TRUE(SubmissionRules::GameId("3f9c2a71-5b8e-4d06-a1c4-e72d90b6f358"));
  EXPECT_FALSE(SubmissionRules::GameId("3f9c2a71-5b8e-4d06-a1c4-e72d90b6f35"));
  // The length is right here, but an x stands where the first hyphen belongs.
  EXPECT_FALSE(SubmissionRules::GameId("3f9c2a71x5b8e-4d06-a1c4-e72d90b6f358"));
  EXPECT_EQ(SubmissionRules::Value("0"), 0);
  // This is 2^32 - 1, the largest unsigned 32-bit number; one more is refused rather than wrapped
  // to 0.
  EXPECT_EQ(SubmissionRules::Value("4294967295"), 4294967295LL);
  EXPECT_EQ(SubmissionRules::Value("4294967296"), std::nullopt);
  EXPECT_EQ(SubmissionRules::Value("-1"), std::nullopt);
  // The whole text has to be digits; a parser that stopped at the e would answer 1.
  EXPECT_EQ(SubmissionRules::Value("1e3"), std::nullopt);
  EXPECT_EQ(SubmissionRules::Value(""), std::nullopt);
}

TEST(SubmissionRules, AProofSaysItsVersionAndScoreOrIsRefused) {
  const nlohmann::json& proof = DayOneProof();
  ASSERT_TRUE(proof.is_object()) << "the game program made no proof";
  std::string error;
  const auto claim = SubmissionRules::Proof(Compressed(proof), error);
  ASSERT_TRUE(claim) << error;
  EXPECT_EQ(claim->version, proof["stretches"][0]["version"]);
  EXPECT_EQ(claim->score, ClaimedScore(proof));

  // Each altered proof starts as a copy of the accepted one, so its refusal comes from the one
  // thing changed.
  nlohmann::json otherGame = proof;
  otherGame["game"] = "tetris";
  nlohmann::json twoVersions = proof;
  twoVersions["stretches"].push_back(twoVersions["stretches"][0]);
  twoVersions["stretches"][1]["version"] = "9.9.9";
  nlohmann::json noStretches = proof;
  noStretches["stretches"] = nlohmann::json::array();
  // A few bytes that unpack to far more than a proof may be.
  const std::string bomb = rt::BoundedZstd::Compress(std::string(80u << 20, ' '));
  // The 80 MiB of spaces must pack below 65,536 bytes, or the case would not stand for small input
  // that grows large.
  ASSERT_LT(bomb.size(), 64u * 1024u);
  const std::pair<std::string, std::string> refused[] = {
      {"plain JSON", proof.dump()},
      {"another game", Compressed(otherGame)},
      {"two versions", Compressed(twoVersions)},
      {"no stretches", Compressed(noStretches)},
      {"a compression bomb", bomb},
      {"cut short", Compressed(proof).substr(0, 40)},
  };
  for (const auto& [what, bytes] : refused) {
    EXPECT_FALSE(SubmissionRules::Proof(bytes, error)) << what;
  }
}

TEST(RateLimiter, CountsAMinutePerAddressAndStaysBounded) {
  using Clock = server::RateLimiter::Clock;
  // Three requests a minute for each address, and at most two addresses in the table.
  server::RateLimiter limiter(3, 2);
  const auto t0 = Clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", t0));
  EXPECT_FALSE(limiter.allow("10.0.0.1", t0)) << "the fourth in a minute";
  EXPECT_TRUE(limiter.allow("10.0.0.2", t0)) << "another address has its own count";
  // This address has asked for nothing yet; it is refused because the other two hold both places,
  // and it is not added.
  EXPECT_FALSE(limiter.allow("10.0.0.3", t0)) << "the table is full within the minute";
  EXPECT_EQ(limiter.tracked(), 2u);
  const auto later = t0 + std::chrono::seconds(61);
  EXPECT_TRUE(limiter.allow("10.0.0.3", later)) << "windows that are over make room";
  EXPECT_TRUE(limiter.allow("10.0.0.1", later)) << "a new minute, a new count";
  EXPECT_LE(limiter.tracked(), 2u);
}

}  // namespace
}  // namespace servertest
