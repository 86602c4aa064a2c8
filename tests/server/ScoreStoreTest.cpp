/*
 * Exercises the score store as a work queue and as a board, on each database that DatabaseTest
 * provides. A score is submitted as pending, claim hands it to a worker as verifying, and finish
 * records the verdict that decides whether topVerified lists it. Claim times are plain numbers
 * passed in, so a claim can grow stale without the test waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "server/DatabaseTest.h"
#include "server/ProofFixture.h"
#include "server/ScoreStore.h"

namespace servertest {
namespace {

using server::ScoreStore;

const std::string kGame = "3f9c2a71-5b8e-4d06-a1c4-e72d90b6f358";

server::ScoreSubmission Submission(const std::string& name, int64_t value,
                                   const std::string& version = "0.1.0") {
  // The length is given because the proof is binary: four leading bytes and the six of " proof"
  // make 10. Some of them are not valid UTF-8, so a store that handled proofs as text would not
  // return them intact.
  return {kGame,       name, "normal", value, version, std::string("\x28\xB5\x2F\xFD proof", 10),
          "127.0.0.1", 1000};
}

class ScoreStoreTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or failure in the base SetUp returns only from that function, so it has to be checked
    // here before opening a database that was never prepared.
    if (!IsSkipped() && !HasFatalFailure()) store_ = ScoreStore::Open(database_);
  }
  std::unique_ptr<ScoreStore> store_;
};

TEST_P(ScoreStoreTest, SubmitQueueVerifyListReject) {
  const int64_t a = store_->submit(Submission("Ada", 300), "");
  const int64_t b = store_->submit(Submission("Bo", 500), "");
  const int64_t c = store_->submit(Submission("Cy", 400), "");
  EXPECT_EQ(store_->waitingCount(), 3);
  EXPECT_TRUE(store_->topVerified(kGame, "normal", 10).empty()) << "nothing verified yet";
  ASSERT_EQ(store_->score(kGame, a)->status, "pending");

  // The queue hands out the oldest first.
  const auto first = store_->claim("0.1.0", "w1", 2000, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, a);
  EXPECT_EQ(first->value, 300);
  EXPECT_EQ(first->proof, Submission("", 0).proof) << "the proof comes back byte for byte";
  EXPECT_EQ(store_->score(kGame, a)->status, "verifying");
  store_->finish(a, ScoreStore::kVerified, "");
  const auto second = store_->claim("0.1.0", "w1", 2000, 0);
  ASSERT_TRUE(second);
  store_->finish(second->id, ScoreStore::kRejected, "stretch 1 (day 1): its end record differs");
  const auto third = store_->claim("0.1.0", "w1", 2000, 0);
  ASSERT_TRUE(third);
  store_->finish(third->id, ScoreStore::kVerified, "");
  EXPECT_FALSE(store_->claim("0.1.0", "w1", 2000, 0)) << "the queue is empty";

  // The board goes by value, not by order of arrival: 400 comes before 300, and the rejected 500
  // is missing although it is the highest.
  const auto board = store_->topVerified(kGame, "normal", 10);
  ASSERT_EQ(board.size(), 2u) << "the rejected score is not listed";
  EXPECT_EQ(board[0].id, c);
  EXPECT_EQ(board[1].id, a);
  const auto rejected = store_->score(kGame, b);
  EXPECT_EQ(rejected->status, "rejected");
  EXPECT_EQ(rejected->reason, "stretch 1 (day 1): its end record differs");
  EXPECT_EQ(store_->waitingCount(), 0);
  EXPECT_EQ(store_->topVerified(kGame, "normal", 1).size(), 1u);
  EXPECT_TRUE(store_->topVerified(kGame, "other", 10).empty());
}

TEST_P(ScoreStoreTest, AnUnknownVersionWaitsAndAStaleClaimIsTakenAgain) {
  const int64_t odd = store_->submit(Submission("Old", 10, "0.0.9"), "waiting for a verifier");
  EXPECT_FALSE(store_->claim("0.1.0", "w1", 100, 0)) << "no verifier of 0.0.9 takes it";
  EXPECT_EQ(store_->score(kGame, odd)->status, "pending");
  EXPECT_EQ(store_->score(kGame, odd)->reason, "waiting for a verifier");

  const int64_t id = store_->submit(Submission("Al", 10), "");
  ASSERT_TRUE(store_->claim("0.1.0", "w1", 100, 0));
  // The first claim was made at 100. A limit of 50 leaves it with w1, while the limit of 150 below
  // makes it stale and gives it to w2.
  EXPECT_FALSE(store_->claim("0.1.0", "w2", 200, 50)) << "taken at 100, not stale before 50";
  const auto again = store_->claim("0.1.0", "w2", 2000, 150);
  ASSERT_TRUE(again) << "a worker that never finished loses it";
  EXPECT_EQ(again->id, id);
}

TEST_P(ScoreStoreTest, HostileTextIsStoredAsText) {
  const std::string hostile = "x'); DROP TABLE scores; --";
  const int64_t id = store_->submit(Submission(hostile, 1), "");
  EXPECT_EQ(store_->score(kGame, id)->name, hostile);
  // The id exists, but under another game, so the id alone does not find a score.
  EXPECT_EQ(store_->score("'; SELECT 1; --", id), std::nullopt);
  EXPECT_EQ(store_->addView(kGame), 1);
  EXPECT_EQ(store_->addView(kGame), 2);
}

TEST_P(ScoreStoreTest, TwoWorkersNeverTakeTheSameScore) {
  constexpr int kScores = 60;
  for (int i = 0; i < kScores; ++i) store_->submit(Submission("P" + std::to_string(i), i), "");
  // Each worker with a connection of its own, as separate processes would have.
  std::vector<std::vector<int64_t>> taken(2);
  std::vector<std::thread> workers;
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([this, w, &taken] {
      auto own = ScoreStore::Open(database_);
      // The loop ends when nothing is left to claim. Each thread writes only to its own list, and
      // the outer vector was sized beforehand, so no lock is needed.
      while (auto job = own->claim("0.1.0", "w" + std::to_string(w), 100, 0)) {
        taken[w].push_back(job->id);
        own->finish(job->id, ScoreStore::kVerified, "");
      }
    });
  }
  for (auto& t : workers) t.join();
  std::set<int64_t> all(taken[0].begin(), taken[0].end());
  // An insert fails if the other worker had the same score. The two sizes below also catch a score
  // lost or taken twice by one worker.
  for (const int64_t id : taken[1]) EXPECT_TRUE(all.insert(id).second) << "score " << id;
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kScores));
  EXPECT_EQ(taken[0].size() + taken[1].size(), static_cast<std::size_t>(kScores));
}

INSTANTIATE_TEST_SUITE_P(Databases, ScoreStoreTest, ::testing::Values("sqlite", "postgresql"),
                         DatabaseName);

}  // namespace
}  // namespace servertest
