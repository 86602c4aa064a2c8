// The proof of a campaign: what the game keeps of each stretch of play, and its judge.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/InputScript.h"
#include "app/Program.h"
#include "app/proof/PlayProof.h"
#include "app/proof/ProofVerifier.h"
#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

// Plays a script recorded from a first start, frame by frame, through the input path.
void PlayScript(app::Program& program, const fs::path& path) {
  std::ifstream in(path);
  std::string error;
  // ASSERT_TRUE leaves only this function, so after a script that fails to parse the caller goes
  // on and fails at its own next check.
  const auto script = app::InputScript::Parse(in, error);
  ASSERT_TRUE(script) << error;
  program.start();
  // The frame counter names the last frame already run, so the events of frame() + 1 are queued
  // just before the step that plays them. With the counter at 9, the events of frame 10 go in and
  // step(1) then runs frame 10.
  while (program.frame() < script->lastFrame()) {
    for (const auto& event : script->eventsAt(program.frame() + 1)) program.queueInput(event);
    program.step(1);
  }
}

struct Verdict {
  // Stays -1 until the verifier has returned a code.
  int code = -1;
  std::string text;
};

// Runs the judge inside the test process, on the same assets that GameOptions gives the game, and
// keeps its report so that a failed check can print it.
Verdict Verify(const fs::path& proof) {
  std::ostringstream out;
  Verdict verdict;
  verdict.code = app::ProofVerifier::Run(proof, VANDRELLE_TEST_ASSETS_DIR, out);
  verdict.text = out.str();
  return verdict;
}

// Day 1 won by the recorded script, continued to the shop, and the shop left for day 2.
void PlayDayOneAndTheShop(const DataDir& dir) {
  app::Program program(GameOptions(dir));
  PlayScript(program, kDayOneWinScript);
  ASSERT_TRUE(StepUntilScreen(program, "shopscreen", 50));
  ASSERT_TRUE(ClickButton(program, "doneshoppingbutton", "shopscreen"));
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
  ASSERT_NE(program.proofRecorder(), nullptr);
  // Day 2 is already on the table here but has not ended, so only the day and the shop visit
  // count.
  EXPECT_EQ(program.proofRecorder()->chain().stretches.size(), 2u);
}

// The proof of PlayDayOneAndTheShop, made once for the tests that change it.
const nlohmann::json& DayAndShopProof() {
  // Built on the first call and then shared, so callers must change a copy. The folder goes when
  // the lambda returns; only the parsed JSON outlives it.
  static const nlohmann::json proof = [] {
    DataDir dir;
    PlayDayOneAndTheShop(dir);
    std::ifstream in(dir.path / "proof.json");
    // With exceptions off, text that does not parse gives a discarded value, which the is_object()
    // check in the test catches.
    return nlohmann::json::parse(in, nullptr, false);
  }();
  return proof;
}

TEST(ProofScenario, ADayAndAShopVisitAreKeptAndVerified) {
  DataDir dir;
  PlayDayOneAndTheShop(dir);
  std::string error;
  const auto proof = app::PlayProof::Load(dir.path / "proof.json", error);
  ASSERT_TRUE(proof) << error;
  ASSERT_EQ(proof->stretches.size(), 2u);
  const auto& day = proof->stretches[0];
  const auto& shop = proof->stretches[1];
  EXPECT_EQ(day.place(), "day 1");
  EXPECT_EQ(shop.place(), "shop after day 1");
  EXPECT_EQ(shop.start, day.end) << "the shop starts where the day ended";
  EXPECT_NE(day.seed, shop.seed) << "each stretch has a seed of its own";
  EXPECT_GT(day.score, 0u) << "the day earned a score";
  EXPECT_EQ(shop.end["currentLevelIndex"], 1) << "the shop ended with day 2 begun";

  const Verdict verdict = Verify(dir.path / "proof.json");
  EXPECT_EQ(verdict.code, app::ProofVerifier::kVerified) << verdict.text;
  EXPECT_NE(verdict.text.find("stretch 1 (day 1): reproduced, score " + std::to_string(day.score)),
            std::string::npos)
      << verdict.text;
  EXPECT_NE(verdict.text.find("stretch 2 (shop after day 1): reproduced"), std::string::npos)
      << verdict.text;
  EXPECT_NE(verdict.text.find("chain: whole from a new game"), std::string::npos) << verdict.text;
  EXPECT_NE(verdict.text.find("proof: verified, score " + std::to_string(shop.score)),
            std::string::npos)
      << verdict.text;
}

// The last decimal digit of a number, changed: a one-byte change of its text.
uint64_t OtherLastDigit(uint64_t value) {
  // Flipping the lowest bit swaps 6 with 7 and 8 with 9, so there is never a carry and the number
  // keeps its length.
  return value ^ 1u;
}

TEST(ProofScenario, AOneByteChangeIsRejectedWithItsStretchNamed) {
  ASSERT_TRUE(DayAndShopProof().is_object());
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    // Text that the verdict must contain: the stretch's number and place and, where it is fixed,
    // the reason.
    const char* rejected;
  };
  const Case cases[] = {
      {"input: the frame of the day's last click",
       [](nlohmann::json& stretches) {
         std::string input = stretches[0]["input"].get<std::string>();
         // The search starts at size() - 2 to step over a newline that closes the text, and so
         // finds the one before the last line. The digit is the character before that line's first
         // space: "120 ..." becomes "121 ...", and a 9 turns into 8 so that the length stays the
         // same.
         const auto lastLine = input.rfind('\n', input.size() - 2) + 1;
         const auto digit = input.find(' ', lastLine) - 1;
         input[digit] = input[digit] == '9' ? '8' : static_cast<char>(input[digit] + 1);
         stretches[0]["input"] = input;
       },
       "proof: rejected: stretch 1 (day 1): "},
      {"seed of the day",
       [](nlohmann::json& stretches) {
         stretches[0]["seed"] = OtherLastDigit(stretches[0]["seed"].get<uint64_t>());
       },
       "proof: rejected: stretch 1 (day 1): its end record differs"},
      {"start record of the shop",
       [](nlohmann::json& stretches) {
         // A reference into the stretches, so the assignment below changes the proof itself. The
         // shop's start then no longer equals the day's end either, but the rejection expected is
         // the one about the shop's end record.
         auto& coins = stretches[1]["start"]["currentCoinBank"];
         coins = OtherLastDigit(coins.get<uint64_t>());
       },
       "proof: rejected: stretch 2 (shop after day 1): its end record differs"},
      {"claimed score of the shop",
       [](nlohmann::json& stretches) {
         stretches[1]["score"] = OtherLastDigit(stretches[1]["score"].get<uint64_t>());
       },
       "proof: rejected: stretch 2 (shop after day 1): its score is "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that the changes do not add up.
    nlohmann::json proof = DayAndShopProof();
    c.change(proof["stretches"]);
    ASSERT_NE(proof, DayAndShopProof());
    DataDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Verify reads it.
    std::ofstream(dir.path / "forged.json") << proof.dump();
    const Verdict verdict = Verify(dir.path / "forged.json");
    EXPECT_EQ(verdict.code, app::ProofVerifier::kRejected) << verdict.text;
    EXPECT_NE(verdict.text.find(c.rejected), std::string::npos) << verdict.text;
  }
}

TEST(ProofScenario, ACampaignPlayedOverThreeRunsVerifiesWhole) {
  // All three runs share this folder, which carries the campaign from one to the next. Each run
  // has a block of its own so that its Program is destroyed before the next one starts.
  DataDir dir;
  {
    // First run: day 1, then quit in the shop.
    app::Program program(GameOptions(dir));
    PlayScript(program, kDayOneWinScript);
    ASSERT_TRUE(StepUntilScreen(program, "shopscreen", 50));
  }
  // `then` is the screen the saved game resumes on: the shop after a quit in the shop, the table
  // after a quit during a day.
  const auto continueFromMenu = [](app::Program& program, const std::string& then) {
    program.start();
    ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
    ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
    ASSERT_TRUE(StepUntilScreen(program, "continuescreen", 50));
    ASSERT_TRUE(ClickButton(program, "continuebutton", "continuescreen"));
    ASSERT_TRUE(StepUntilScreen(program, then, 200));
  };
  {
    // Second run: the shop again (the quit visit does not count), day 2 begun, quit during it.
    app::Options options = GameOptions(dir);
    options.seed = 11;
    app::Program program(options);
    continueFromMenu(program, "shopscreen");
    ASSERT_TRUE(ClickButton(program, "doneshoppingbutton", "shopscreen"));
    ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
    program.step(100);
  }
  DataDir kept;
  const fs::path proofPath = kept.path / "submitted.json";
  uint32_t score = 0;
  {
    // Third run: day 2 again, left to itself until it is lost; retried and lost again; the score
    // submitted from the day-lost screen.
    app::Options options = GameOptions(dir);
    options.seed = 12;
    app::Program program(options);
    continueFromMenu(program, "levelplayscreen");
    const auto playOut = [&program] {
      // Gives up after 4800 frames; otherwise it ends as soon as another screen is on top.
      for (int i = 0; i < 24 * 200 && TopScreen(program) == "levelplayscreen"; ++i) program.step(1);
      ASSERT_TRUE(StepUntilScreen(program, "leveloverlosescreen", 50)) << "no pet was fed";
    };
    playOut();
    ASSERT_TRUE(ClickButton(program, "retrybutton", "leveloverlosescreen"));
    ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
    playOut();
    // Read before the click, because submitting begins a new game.
    score = program.stateDump()["level"]["playerData"]["totalScore"].get<uint32_t>();
    ASSERT_TRUE(ClickButton(program, "submitandquitbutton", "leveloverlosescreen"));
    const auto& submitted = program.proofRecorder()->finished();
    ASSERT_TRUE(submitted);
    std::ofstream(proofPath) << submitted->toJson().dump();
    EXPECT_TRUE(program.proofRecorder()->chain().stretches.empty()) << "a new game has begun";
  }
  std::string error;
  const auto proof = app::PlayProof::Load(proofPath, error);
  ASSERT_TRUE(proof) << error;
  // Of two shop visits and three tries at day 2, only the visit that was left for day 2 and the
  // loss that was submitted are kept.
  ASSERT_EQ(proof->stretches.size(), 3u)
      << "day 1, its shop and day 2; the attempts quit or retried do not count";
  EXPECT_EQ(proof->stretches[2].place(), "day 2");
  const Verdict verdict = Verify(proofPath);
  EXPECT_EQ(verdict.code, app::ProofVerifier::kVerified) << verdict.text;
  EXPECT_NE(verdict.text.find("chain: whole from a new game"), std::string::npos) << verdict.text;
  EXPECT_NE(verdict.text.find("proof: verified, score " + std::to_string(score)), std::string::npos)
      << verdict.text;
}

}  // namespace
}  // namespace scenario
