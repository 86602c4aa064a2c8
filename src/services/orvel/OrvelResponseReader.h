#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace services {

// Reads one HTTP/1.x answer as its bytes arrive, within fixed limits: the status line and headers
// together at most maxHeaderBytes and maxHeaders lines, the body at most maxBodyBytes (whether
// it comes with a Content-Length, chunked, or up to the close). Anything past a limit, or not of
// the form, fails the answer at once, so a hostile server can make it hold no more than the
// limits. Pure bookkeeping: no I/O, no exceptions.
class OrvelResponseReader {
 public:
  struct Limits {
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaders = 64;
    std::size_t maxBodyBytes = 64 * 1024;
  };
  enum class State { Reading, Done, Failed };

  explicit OrvelResponseReader(Limits limits) : limits_(limits) {}

  // Takes the next bytes; what comes after a complete answer is ignored.
  State feed(const char* data, std::size_t size);
  // The server closed the connection: an answer whose body runs to the close is then complete;
  // any other unfinished one has failed.
  State finish();

  [[nodiscard]] State state() const { return state_; }
  [[nodiscard]] int status() const { return status_; }
  [[nodiscard]] const std::string& body() const { return body_; }
  [[nodiscard]] std::string& body() { return body_; }
  // Why it failed: "answer too large", "too many headers", "not an HTTP answer", ...
  [[nodiscard]] const std::string& failure() const { return failure_; }

 private:
  enum class Phase { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };
  enum class Framing { Length, Chunked, UntilClose };

  State fail(const char* why);
  // One status, header, chunk-size or trailer line, without its line end.
  State takeLine();
  State takeStatusLine();
  State takeHeader();
  State startBody();
  State takeChunkSize();
  State appendBody(const char* data, std::size_t size);

  const Limits limits_;
  State state_ = State::Reading;
  Phase phase_ = Phase::StatusLine;
  Framing framing_ = Framing::UntilClose;
  std::string line_;
  std::size_t headerBytes_ = 0;
  std::size_t headerCount_ = 0;
  bool sawLength_ = false;
  uint64_t remaining_ = 0;  // of the body (Length) or of the chunk (Chunked)
  int status_ = 0;
  std::string body_;
  std::string failure_;
};

}  // namespace services
