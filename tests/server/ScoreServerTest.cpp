// The score server as the game meets it: real servers on loopback, the game program as verifier.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "server/DatabaseTest.h"
#include "server/ProofFixture.h"
#include "server/ScoreServer.h"

namespace servertest {
namespace {

const std::string kGame = "3f9c2a71-5b8e-4d06-a1c4-e72d90b6f358";
const std::string kGamePath = "/v1/games/" + kGame;

// Port 0 lets the system pick a free port, which Running reads back from the server, so servers of
// several tests cannot collide.
server::ServerOptions Options(const std::string& database) {
  server::ServerOptions o;
  o.database = database;
  o.listen = "127.0.0.1:0";
  o.gameBinary = VANDRELLE_BINARY;
  o.replaySeconds = 60;
  return o;
}

// Percent-encodes each byte that is not a letter or digit, so hostile names reach the server
// unchanged: "a\nb" becomes "a%0Ab", the byte 0x0A giving the digits 0 and A. The cast to unsigned
// char keeps bytes above 127 from becoming negative, which would be invalid for isalnum and as an
// index.
std::string Encoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0) {
      out += c;
    } else {
      out += {'%', kHex[byte >> 4U], kHex[byte & 15U]};
    }
  }
  return out;
}

// A request without an answer gives null, and a body that is not JSON gives a discarded value
// rather than an exception.
nlohmann::json Body(const httplib::Result& result) {
  return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
}

// A running server and a client of it.
struct Running {
  // The comma expression starts the server before its port is read, as the port is chosen only
  // then. It relies on scores being built before client.
  explicit Running(const server::ServerOptions& options)
      : scores(options), client("127.0.0.1", (scores.start(), scores.port())) {
    client.set_read_timeout(10, 0);
  }
  httplib::Result submit(const std::string& proof, const std::string& name, uint32_t value) {
    const std::string query =
        "?name=" + Encoded(name) + "&mode=normal&value=" + std::to_string(value);
    return client.Post((kGamePath + "/proofs" + query).c_str(), proof, "application/zstd");
  }
  // The score's view once it is no longer waiting (or as it is after the time allowed).
  nlohmann::json settled(int64_t id, std::chrono::seconds allowed = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + allowed;
    nlohmann::json view;
    do {
      view = Body(client.Get((kGamePath + "/scores/" + std::to_string(id)).c_str()));
      // Both waiting states keep the poll going; a view without a status ends it. When the time
      // runs out the last view is returned as it is, so callers must check the status themselves.
      if (view.value("status", "") != "pending" && view.value("status", "") != "verifying") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return view;
  }
  // Must stay declared before client, whose initializer starts this server and asks for its port.
  server::ScoreServer scores;
  httplib::Client client;
};

class ScoreServerTest : public DatabaseTest {
 protected:
  void SetUp() override {
    // The proof is made before a database is set up, because no test here can do without it. A
    // failure here, or a skip in the base class, keeps the test body from running.
    ASSERT_TRUE(DayOneProof().is_object()) << "the game program made no proof";
    DatabaseTest::SetUp();
  }
};

TEST_P(ScoreServerTest, AProvenScoreIsVerifiedAndListedAndAForgedOneRejected) {
  Running server(Options(database_));
  ASSERT_GT(server.scores.port(), 0);
  const auto status = Body(server.client.Get("/v1/status"));
  EXPECT_EQ(status["ready"], true);
  EXPECT_EQ(status["verifierVersion"], DayOneProof()["stretches"][0]["version"]);
  // The database is new for each test, so the first view counted is number 1.
  EXPECT_EQ(
      Body(server.client.Post((kGamePath + "/views").c_str(), "{}", "application/json"))["views"],
      1);

  const uint32_t score = ClaimedScore(DayOneProof());
  const auto accepted = server.submit(Compressed(DayOneProof()), "Ninja", score);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 202) << accepted->body;
  const auto id = Body(accepted)["id"].get<int64_t>();

  // A forger claims one more: the proof is changed to agree, but its replay does not.
  nlohmann::json forged = DayOneProof();
  forged["stretches"].back()["score"] = score + 1;
  const auto forgedId = Body(server.submit(Compressed(forged), "Forger", score + 1))["id"];
  ASSERT_TRUE(forgedId.is_number()) << "it looks like a proof, so it is queued";

  const auto verified = server.settled(id);
  EXPECT_EQ(verified["status"], "verified") << verified.dump();
  const auto rejected = server.settled(forgedId.get<int64_t>());
  EXPECT_EQ(rejected["status"], "rejected") << rejected.dump();
  EXPECT_EQ(rejected["reason"], "stretch 1 (day 1): its score is " + std::to_string(score) +
                                    ", not " + std::to_string(score + 1));

  // Both scores are settled by now, so a single entry shows that the rejected one is left out, not
  // that it is still waiting.
  const auto board = Body(server.client.Get((kGamePath + "/scores?mode=normal").c_str()));
  ASSERT_EQ(board["scores"].size(), 1u) << board.dump();
  EXPECT_EQ(board["scores"][0]["name"], "Ninja");
  EXPECT_EQ(board["scores"][0]["value"], score);
  EXPECT_EQ(board["scores"][0]["status"], "verified");
}

TEST_P(ScoreServerTest, AProofOfAnUnknownVersionIsKeptPending) {
  Running server(Options(database_));
  nlohmann::json later = DayOneProof();
  // Every stretch gets the new version, while scores and input stay as they were, so the version
  // is the only thing that holds the proof back.
  for (auto& stretch : later["stretches"]) stretch["version"] = "9.9.9";
  const auto answer = server.submit(Compressed(later), "Future", ClaimedScore(later));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 202);
  const auto id = Body(answer)["id"].get<int64_t>();
  // The score is expected to stay pending, so settled uses up its whole second here; that gives
  // the server time to take the score wrongly.
  const auto view = server.settled(id, std::chrono::seconds(1));
  EXPECT_EQ(view["status"], "pending");
  EXPECT_EQ(view["reason"], "waiting for a verifier of game version 9.9.9 (this server has " +
                                DayOneProof()["stretches"][0]["version"].get<std::string>() + ")");
}

INSTANTIATE_TEST_SUITE_P(Databases, ScoreServerTest, ::testing::Values("sqlite", "postgresql"),
                         DatabaseName);

// ---- Abuse, on loopback, bounded in count and time ---------------------------------------------

class ScoreServerAbuse : public ::testing::Test {
 protected:
  // Must come before options_, whose initializer builds the database path from this folder.
  Scratch scratch_;
  server::ServerOptions options_ = Options((scratch_.path / "scores.sqlite3").string());
};

TEST_F(ScoreServerAbuse, OversizedBodiesAndHeaderFloodsAreRefusedWithJson) {
  // The body sent below is 128 KiB, twice this limit.
  options_.maxBodyBytes = 64 * 1024;
  Running server(options_);
  const auto big = server.submit(std::string(128 * 1024, 'x'), "Big", 1);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_EQ(Body(big)["status"], 413) << big->body;

  httplib::Headers flood;
  for (int i = 0; i < 200; ++i) flood.emplace("X-Flood-" + std::to_string(i), "1");
  const auto flooded = server.client.Get("/v1/status", flood);
  ASSERT_TRUE(flooded);
  EXPECT_EQ(flooded->status, 431);
  EXPECT_EQ(Body(flooded)["error"], "too many request headers");
  EXPECT_EQ(server.client.Get("/v1/status")->status, 200) << "the server goes on";

  const auto bare = server.client.Post((kGamePath + "/scores").c_str(), R"({"name":"x","value":1})",
                                       "application/json");
  EXPECT_EQ(bare->status, 422) << "no score without its proof";
  EXPECT_EQ(server.client.Get("/v1/games/00000000-0000-0000-0000-000000000000/scores")->status,
            404);
  EXPECT_EQ(Body(server.client.Get("/nowhere"))["status"], 404);
}

TEST_F(ScoreServerAbuse, HostileNamesAndJunkProofsAreRefused) {
  // No verdict is waited for in this test: it looks only at how submissions are answered.
  options_.workers = 0;
  Running server(options_);
  const std::string proof = Compressed(DayOneProof());
  const uint32_t score = ClaimedScore(DayOneProof());
  // One name each for excess length, SQL, markup, a control character and an invisible mark that
  // reverses the text direction (U+202E). The proof and claim are good, so a 400 can only come
  // from the name.
  for (const std::string& name : {std::string(25, 'n'), std::string("x'); DROP TABLE scores;--"),
                                  std::string("<b>bold</b>"), std::string("a\nb"),
                                  std::string("\xE2\x80\xAE"
                                              "rtl")}) {
    const auto answer = server.submit(proof, name, score);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << name;
    EXPECT_EQ(Body(answer)["status"], 400);
  }
  // Bad names are answered with 400, but a body that is no proof, or a claim that differs from the
  // proof's score, with 422.
  EXPECT_EQ(server.submit("not a proof", "Junk", 1)->status, 422);
  EXPECT_EQ(server.submit(proof, "Liar", score + 7)->status, 422)
      << "the claim must be the proof's";
  // The claim is unsigned, so zero is the lowest that can be sent. It is right only if the
  // recorded day scored zero, hence the two possible answers.
  EXPECT_EQ(server.submit(proof, "Neg", 0)->status, score == 0 ? 202 : 422);
}

TEST_F(ScoreServerAbuse, AFloodFromOneAddressIsCutOff) {
  options_.workers = 0;
  options_.submissionsPerMinute = 5;
  // The two limits overlap: submissions use up the general allowance as well. Of 12 submissions 5
  // are accepted and 7 get 429, yet all 12 count, which leaves 28 of the 40 requests for the
  // status calls.
  options_.requestsPerMinute = 40;
  Running server(options_);
  const std::string proof = Compressed(DayOneProof());
  const uint32_t score = ClaimedScore(DayOneProof());
  int accepted = 0;
  int limited = 0;
  for (int i = 0; i < 12; ++i) {
    const int status = server.submit(proof, "Flood", score)->status;
    accepted += status == 202 ? 1 : 0;
    limited += status == 429 ? 1 : 0;
  }
  EXPECT_EQ(accepted, 5);
  EXPECT_EQ(limited, 7);
  int answered = 0;
  for (int i = 0; i < 40; ++i) answered += server.client.Get("/v1/status")->status == 200 ? 1 : 0;
  EXPECT_EQ(answered, 40 - 12) << "every request counts toward the address's minute";
  // The allowance is already used up, so this request is refused too and its headers can be
  // examined.
  const auto refused = server.client.Get("/v1/status");
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "60");
}

TEST_F(ScoreServerAbuse, AProofThatReplaysForEverIsStoppedAtItsLimit) {
  options_.replaySeconds = 1;
  Running server(options_);
  // The day's last click taken away and its length set to the longest allowed: the replay would
  // play on to its last frame, far past the limit.
  nlohmann::json endless = DayOneProof();
  auto& stretch = endless["stretches"][0];
  std::string input = stretch["input"].get<std::string>();
  // Drops the last line. The search starts before the final newline and finds the one ending the
  // line before: "a\nb\n" has 4 characters, the search from 2 finds 1, and erasing from 2 leaves
  // "a\n". With a single line nothing is found, npos + 1 wraps to 0 and the whole text goes.
  input.erase(input.rfind('\n', input.size() - 2) + 1);
  stretch["input"] = input;
  // 86400 frames, an hour of play at 24 frames a second.
  stretch["frames"] = 24 * 60 * 60;
  const auto start = std::chrono::steady_clock::now();
  const auto answer = server.submit(Compressed(endless), "Endless", ClaimedScore(endless));
  ASSERT_EQ(answer->status, 202);
  // The wait allows more than the 10 seconds checked below, so a replay stopped late still shows
  // its verdict and fails on time alone.
  const auto view = server.settled(Body(answer)["id"].get<int64_t>(), std::chrono::seconds(20));
  EXPECT_EQ(view["status"], "rejected") << view.dump();
  EXPECT_EQ(view["reason"], "its replay ran past the limit of 1 s");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace servertest
