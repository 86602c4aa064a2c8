// Feeds arbitrary bytes as the score service's whole HTTP answer, arriving in pieces (the first
// byte picks their size): reading it stays within the client's limits, ends in an answer or a
// failure once the server closes, gives the same answer however the bytes are split, and a body
// that reads as an answer gives at most the allowed scores, each name within its length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/orvel/OrvelAnswer.h"
#include "services/orvel/OrvelResponseReader.h"

namespace {

using services::OrvelAnswer;
using services::OrvelResponseReader;

// Small limits, so that the fuzzer reaches them.
OrvelResponseReader::Limits SmallLimits() {
  OrvelResponseReader::Limits limits;
  limits.maxHeaderBytes = 2048;
  limits.maxHeaders = 16;
  limits.maxBodyBytes = 4096;
  return limits;
}

OrvelResponseReader Read(const std::string& bytes, std::size_t piece) {
  const OrvelResponseReader::Limits limits = SmallLimits();
  OrvelResponseReader reader(limits);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    if (reader.body().size() > limits.maxBodyBytes) std::abort();
  }
  reader.finish();
  if (reader.state() == OrvelResponseReader::State::Reading) std::abort();
  return reader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const OrvelResponseReader split = Read(bytes, piece);
  const OrvelResponseReader whole = Read(bytes, bytes.size() + 1);
  if (split.state() != whole.state() || split.status() != whole.status() ||
      split.body() != whole.body()) {
    std::abort();
  }
  // The body as the client reads it: a score list, or the whole input when no head parsed.
  const std::string& body =
      whole.state() == OrvelResponseReader::State::Done ? whole.body() : bytes;
  if (const auto answer = OrvelAnswer::ParseObject(body, 64 * 1024)) {
    if (const auto scores = OrvelAnswer::ReadScores(*answer)) {
      if (scores->size() > OrvelAnswer::kMaxScores) std::abort();
      for (const auto& entry : *scores) {
        if (entry.name.size() > OrvelAnswer::kMaxNameBytes) std::abort();
      }
    }
  }
  (void)OrvelAnswer::Encode(bytes);
  return 0;
}
