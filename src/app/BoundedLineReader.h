#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace app {

// Reads lines of outside input (an input script, --control commands) with a bound on each line
// and on the whole, so that a file without line ends (/dev/zero) or without end cannot take
// memory without limit.
class BoundedLineReader {
 public:
  static constexpr std::size_t kMaxLineBytes = 4096;

  enum class Result {
    Line,     // `line` holds the next line, without its line end
    TooLong,  // the line is longer than kMaxLineBytes; the next call skips its rest first
    TooMuch,  // more than `maxTotalBytes` were read in all
    End,      // nothing more
  };

  explicit BoundedLineReader(std::istream& in, std::size_t maxTotalBytes = SIZE_MAX)
      : in_(in), maxTotalBytes_(maxTotalBytes) {}

  Result next(std::string& line);

 private:
  std::istream& in_;
  const std::size_t maxTotalBytes_;
  std::size_t totalBytes_ = 0;
  bool skipping_ = false;
};

}  // namespace app
