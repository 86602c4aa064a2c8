/*
 * Parses an HTTP answer as a state machine that can pause between any two bytes. feed() gathers
 * bytes into line_ up to a line feed and gives the line to takeLine(), which acts on it by phase_;
 * body and chunk data skip that step and are appended in blocks. The headers choose the framing,
 * and startBody() turns it into the next phase. Once the state is Done or Failed, further input
 * changes nothing.
 */
#include "services/orvel/OrvelResponseReader.h"

#include <algorithm>
#include <cctype>

namespace services {
namespace {

// Chunk-size lines and the line ends after chunks are not counted as header bytes, so they have
// this bound of their own.
constexpr std::size_t kMaxChunkLine = 1024;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return text;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A decimal (base 10) or hexadecimal (base 16) number of at most 15 digits, or false.
bool ReadNumber(const std::string& text, int base, uint64_t& value) {
  // Fifteen hexadecimal digits are 60 bits, so the sum below cannot overflow 64. A sign, a blank
  // or an "0x" prefix fails as a non-digit.
  if (text.empty() || text.size() > 15) return false;
  value = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    int digit = 0;
    if (std::isdigit(byte) != 0) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(byte) != 0) {
      digit = std::tolower(byte) - 'a' + 10;
    } else {
      return false;
    }
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  return true;
}

}  // namespace

OrvelResponseReader::State OrvelResponseReader::fail(const char* why) {
  state_ = State::Failed;
  failure_ = why;
  // The part read so far is dropped, so a failed answer leaves no half body behind.
  body_.clear();
  line_.clear();
  return state_;
}

OrvelResponseReader::State OrvelResponseReader::feed(const char* data, std::size_t size) {
  std::size_t at = 0;
  while (state_ == State::Reading && at < size) {
    if (phase_ == Phase::Body || phase_ == Phase::ChunkData) {
      std::size_t take = size - at;
      if (framing_ != Framing::UntilClose) {
        // Bytes past this body or chunk are left alone: with 10 remaining and 25 given, 10 are
        // taken, and after a chunk the loop goes on to read the other 15 as lines.
        take = static_cast<std::size_t>(std::min<uint64_t>(take, remaining_));
      }
      if (appendBody(data + at, take) == State::Failed) return state_;
      at += take;
      if (framing_ == Framing::UntilClose) continue;
      remaining_ -= take;
      if (remaining_ > 0) continue;
      if (phase_ == Phase::Body) {
        state_ = State::Done;
      } else {
        phase_ = Phase::ChunkEnd;
      }
      continue;
    }
    const char c = data[at++];
    if (phase_ == Phase::ChunkSize || phase_ == Phase::ChunkEnd) {
      if (line_.size() >= kMaxChunkLine) return fail("not an HTTP answer");
    } else if (++headerBytes_ > limits_.maxHeaderBytes) {
      return fail("headers too large");
    }
    if (c != '\n') {
      line_ += c;
      continue;
    }
    // A bare line feed ends a line just as a carriage return and line feed do.
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    takeLine();
    line_.clear();
  }
  return state_;
}

OrvelResponseReader::State OrvelResponseReader::finish() {
  if (state_ != State::Reading) return state_;
  if (phase_ == Phase::Body && framing_ == Framing::UntilClose) {
    state_ = State::Done;
    return state_;
  }
  return fail("answer cut off");
}

OrvelResponseReader::State OrvelResponseReader::takeLine() {
  switch (phase_) {
    case Phase::StatusLine:
      return takeStatusLine();
    case Phase::Headers:
      if (line_.empty()) return startBody();
      return takeHeader();
    case Phase::ChunkSize:
      return takeChunkSize();
    case Phase::ChunkEnd:
      // The line after chunk data has to be empty; text here means the data did not end where the
      // chunk's size said.
      if (!line_.empty()) return fail("not an HTTP answer");
      phase_ = Phase::ChunkSize;
      return state_;
    case Phase::Trailers:
      if (line_.empty()) {
        state_ = State::Done;
        return state_;
      }
      // Trailers share the count with the headers, and their content is dropped.
      if (++headerCount_ > limits_.maxHeaders) return fail("too many headers");
      return state_;
    case Phase::Body:
    case Phase::ChunkData:
      break;
  }
  return state_;
}

OrvelResponseReader::State OrvelResponseReader::takeStatusLine() {
  // "HTTP/1.1 200 OK": the version, then three digits, then an optional reason.
  if (line_.size() < 12 || line_.compare(0, 7, "HTTP/1.") != 0 || line_[8] != ' ') {
    return fail("not an HTTP answer");
  }
  uint64_t status = 0;
  if (!ReadNumber(line_.substr(9, 3), 10, status) || (line_.size() > 12 && line_[12] != ' ')) {
    return fail("not an HTTP answer");
  }
  // An interim 1xx answer fails here; it is not skipped to wait for the final one.
  if (status < 200 || status > 599) return fail("not a final HTTP answer");
  status_ = static_cast<int>(status);
  phase_ = Phase::Headers;
  return state_;
}

OrvelResponseReader::State OrvelResponseReader::takeHeader() {
  if (++headerCount_ > limits_.maxHeaders) return fail("too many headers");
  const auto colon = line_.find(':');
  if (colon == std::string::npos || colon == 0) return fail("not an HTTP answer");
  const std::string name = Lower(line_.substr(0, colon));
  const std::string value = Lower(Trimmed(line_.substr(colon + 1)));
  if (name == "content-length") {
    uint64_t length = 0;
    // Until the body starts, remaining_ still holds the length of an earlier header, so a repeated
    // one must give the same number.
    if (!ReadNumber(value, 10, length) || (sawLength_ && length != remaining_)) {
      return fail("not an HTTP answer");
    }
    if (length > limits_.maxBodyBytes) return fail("answer too large");
    sawLength_ = true;
    remaining_ = length;
    // Chunked wins whichever of the two headers comes first; takeChunkSize() then overwrites
    // remaining_ for each chunk.
    if (framing_ != Framing::Chunked) framing_ = Framing::Length;
  } else if (name == "transfer-encoding") {
    if (value != "chunked") return fail("an unknown transfer encoding");
    framing_ = Framing::Chunked;
  }
  return state_;
}

OrvelResponseReader::State OrvelResponseReader::startBody() {
  if (status_ == 204 || status_ == 304) {
    state_ = State::Done;
    return state_;
  }
  switch (framing_) {
    case Framing::Chunked:
      phase_ = Phase::ChunkSize;
      break;
    case Framing::Length:
      phase_ = Phase::Body;
      // An empty body has to end here, since feed() moves on only when bytes arrive and none need
      // follow.
      if (remaining_ == 0) state_ = State::Done;
      break;
    case Framing::UntilClose:
      phase_ = Phase::Body;
      break;
  }
  return state_;
}

OrvelResponseReader::State OrvelResponseReader::takeChunkSize() {
  // "1a;extension": the size in hexadecimal, anything after a ';' ignored.
  const std::string size = Trimmed(line_.substr(0, line_.find(';')));
  uint64_t length = 0;
  if (!ReadNumber(size, 16, length)) return fail("not an HTTP answer");
  // Refused on the declared size, before its data arrives: with a limit of 65536 and 65000 bytes
  // held, a chunk of 536 passes and one of 537 fails. The subtraction cannot wrap, because
  // appendBody() keeps body_ within the limit.
  if (length > limits_.maxBodyBytes - body_.size()) return fail("answer too large");
  if (length == 0) {
    phase_ = Phase::Trailers;
    return state_;
  }
  remaining_ = length;
  phase_ = Phase::ChunkData;
  return state_;
}

OrvelResponseReader::State OrvelResponseReader::appendBody(const char* data, std::size_t size) {
  // For a body that runs to the close this is where its size is limited; the other framings were
  // already measured by their declared length.
  if (size > limits_.maxBodyBytes - body_.size()) return fail("answer too large");
  body_.append(data, size);
  return state_;
}

}  // namespace services
