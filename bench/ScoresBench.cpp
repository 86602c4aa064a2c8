// The score server on loopback: how many proven scores it accepts a second, and how many one-day
// proofs one worker verifies a second (and per second of the replays' own CPU time).
//   build/bench/bench_scores --benchmark_min_time=5
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/resource.h>

#include <memory>

#include "server/ProofFixture.h"
#include "server/ReplaySandbox.h"
#include "server/ScoreServer.h"

namespace {

const std::string kGamePath = "/v1/games/3f9c2a71-5b8e-4d06-a1c4-e72d90b6f358";

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One server for the submission benchmark, without workers, its limits out of the way.
struct AcceptingServer {
  servertest::Scratch scratch;
  std::unique_ptr<server::ScoreServer> scores;
  AcceptingServer() {
    server::ServerOptions o;
    o.database = (scratch.path / "scores.sqlite3").string();
    o.listen = "127.0.0.1:0";
    o.gameBinary = VANDRELLE_BINARY;
    o.workers = 0;
    o.requestsPerMinute = 100000000;
    o.submissionsPerMinute = 100000000;
    o.maxWaiting = 100000000;
    scores = std::make_unique<server::ScoreServer>(o);
    scores->start();
  }
};

AcceptingServer& Accepting() {
  static AcceptingServer server;
  return server;
}

void BM_SubmissionsAccepted(benchmark::State& state) {
  const std::string proof = servertest::Compressed(servertest::DayOneProof());
  const std::string query = "?name=Bench&mode=normal&value=" +
                            std::to_string(servertest::ClaimedScore(servertest::DayOneProof()));
  httplib::Client client("127.0.0.1", Accepting().scores->port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  int64_t refused = 0;
  for (auto _ : state) {
    const auto answer =
        client.Post((kGamePath + "/proofs" + query).c_str(), proof, "application/zstd");
    if (!answer || answer->status != 202) ++refused;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["refused"] = benchmark::Counter(static_cast<double>(refused));
  state.counters["proof_bytes"] =
      benchmark::Counter(static_cast<double>(proof.size()), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_SubmissionsAccepted)->Threads(1)->Threads(4)->UseRealTime();

void BM_OneDayProofVerified(benchmark::State& state) {
  const std::string proof = servertest::Compressed(servertest::DayOneProof());
  const server::ReplaySandbox sandbox(VANDRELLE_BINARY, {});
  const double cpuBefore = ChildCpuSeconds();
  int64_t failed = 0;
  for (auto _ : state) {
    const auto result = sandbox.verify(proof);
    if (!result.exited || result.exitCode != 0) ++failed;
  }
  const double cpu = ChildCpuSeconds() - cpuBefore;
  state.SetItemsProcessed(state.iterations());
  state.counters["failed"] = static_cast<double>(failed);
  // Proofs a second for each core the replays kept busy.
  state.counters["proofs_per_cpu_second"] =
      cpu > 0 ? static_cast<double>(state.iterations()) / cpu : 0;
}
BENCHMARK(BM_OneDayProofVerified)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
