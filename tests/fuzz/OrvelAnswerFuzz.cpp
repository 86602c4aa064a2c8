// Feeds arbitrary bytes to the score service client as a server's answer: the raw HTTP reader
// (in pieces whose sizes the input also picks) and then the JSON reading of a score list. Both
// stay within their limits and never crash, whatever the server sends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/orvel/OrvelAnswer.h"
#include "services/orvel/OrvelResponseReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the size of the pieces the answer arrives in.
  const std::size_t piece = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  services::OrvelResponseReader::Limits limits;
  limits.maxHeaderBytes = 2048;
  limits.maxHeaders = 16;
  limits.maxBodyBytes = 4096;
  services::OrvelResponseReader reader(limits);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    if (reader.body().size() > limits.maxBodyBytes) std::abort();
  }
  reader.finish();
  if (reader.state() == services::OrvelResponseReader::State::Reading) std::abort();
  // The body as the client reads it: a score list, or the whole input when no head parsed.
  const std::string& body =
      reader.state() == services::OrvelResponseReader::State::Done ? reader.body() : bytes;
  if (const auto answer = services::OrvelAnswer::ParseObject(body, 64 * 1024)) {
    if (const auto scores = services::OrvelAnswer::ReadScores(*answer)) {
      if (scores->size() > services::OrvelAnswer::kMaxScores) std::abort();
      for (const auto& entry : *scores) {
        if (entry.name.size() > services::OrvelAnswer::kMaxNameBytes) std::abort();
      }
    }
  }
  (void)services::OrvelAnswer::Encode(bytes);
  return 0;
}
