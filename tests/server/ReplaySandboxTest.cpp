/*
 * Runs the replay sandbox on the real game and on shell scripts put in its place, to see what a
 * replay may reach and how it ends. The sandbox reports exit, output, timeout and isolation, and
 * VerifyWorker::Judge turns that report and the claimed score into a verdict with its reason.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "server/ProofFixture.h"
#include "server/ReplaySandbox.h"
#include "server/VerifyWorker.h"

namespace servertest {
namespace {

// A stand-in for the game: a shell script.
fs::path Script(const Scratch& scratch, const std::string& body) {
  const fs::path path = scratch.path / "game.sh";
  // The stream must be closed before the script is run, since Linux refuses to execute a file
  // still open for writing.
  std::ofstream(path) << "#!/bin/sh\n" << body << '\n';
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(ReplaySandbox, TheGameVerifiesARealProofAndRejectsAForgedOne) {
  ASSERT_TRUE(DayOneProof().is_object());
  const server::ReplaySandbox sandbox(VANDRELLE_BINARY, {});
  EXPECT_EQ(sandbox.gameVersion(), DayOneProof()["stretches"][0]["version"]);
  const auto good = sandbox.verify(Compressed(DayOneProof()));
  EXPECT_TRUE(good.exited);
  EXPECT_EQ(good.exitCode, 0) << good.output;
  const auto judged = server::VerifyWorker::Judge(good, ClaimedScore(DayOneProof()), {});
  EXPECT_EQ(judged.first, "verified") << judged.second;

  nlohmann::json forged = DayOneProof();
  // Flipping the lowest bit changes the seed whatever it was. The score stays as claimed, so only
  // the replay can show the difference.
  forged["stretches"][0]["seed"] = forged["stretches"][0]["seed"].get<uint64_t>() ^ 1u;
  const auto bad = sandbox.verify(Compressed(forged));
  EXPECT_EQ(bad.exitCode, 1) << bad.output;
  EXPECT_EQ(server::VerifyWorker::Judge(bad, ClaimedScore(forged), {}).second,
            "stretch 1 (day 1): its end record differs");
}

TEST(ReplaySandbox, TheChildHasNoNetworkAFewVariablesAndAFolderOfItsOwn) {
  Scratch scratch;
  // Prints the working folder first, then the environment, the network interfaces (two heading
  // lines skipped, names cut at the colon) and the address space limit in KiB.
  const fs::path game = Script(
      scratch, "pwd; env | sort; cut -d: -f1 /proc/net/dev | tail -n +3 | tr -d ' '; ulimit -v");
  const server::ReplaySandbox sandbox(game.string(), {});
  const auto result = sandbox.verify("proof");
  ASSERT_TRUE(result.exited) << result.failure;
  std::istringstream lines(result.output);
  std::string folder;
  std::getline(lines, folder);
  EXPECT_NE(folder.find("vandrelle-verify-"), std::string::npos) << result.output;
  EXPECT_FALSE(fs::exists(folder)) << "the folder goes with the replay";
  EXPECT_NE(result.output.find("HOME=" + folder + "\n"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("VANDRELLE"), std::string::npos) << "nothing of the server's own";
  // 2 GiB is 2097152 in the KiB that ulimit prints.
  EXPECT_NE(result.output.find(std::to_string((std::size_t{2} << 30) / 1024)), std::string::npos)
      << "the address space is limited: " << result.output;
  // Isolation is demanded only when running as root; otherwise the interfaces are checked only if
  // the result reports it.
  if (::geteuid() == 0) {
    EXPECT_TRUE(result.networkIsolated);
  }
  if (result.networkIsolated) {
    EXPECT_NE(result.output.find("\nlo\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("eth"), std::string::npos) << "only loopback: " << result.output;
  }
}

TEST(ReplaySandbox, AReplayPastItsTimeIsKilled) {
  Scratch scratch;
  // The script closes its output at once and sleeps on, so the end of output must not be taken for
  // the end of the process.
  const fs::path game = Script(scratch, "exec >&-; sleep 30");
  server::ReplaySandbox::Limits limits;
  limits.time = std::chrono::milliseconds(300);
  const server::ReplaySandbox sandbox(game.string(), limits);
  const auto start = std::chrono::steady_clock::now();
  const auto result = sandbox.verify("proof");
  EXPECT_TRUE(result.timedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The message counts whole seconds, so 300 ms reads as 0 s.
  EXPECT_EQ(server::VerifyWorker::Judge(result, 0, limits.time).second,
            "its replay ran past the limit of 0 s");
}

}  // namespace
}  // namespace servertest
