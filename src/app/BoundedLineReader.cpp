/*
 * Splits a stream into lines byte by byte, with skipping_ carrying an overlong line's unread rest
 * over to the next call.
 */
#include "app/BoundedLineReader.h"

namespace app {

BoundedLineReader::Result BoundedLineReader::next(std::string& line) {
  line.clear();
  std::streambuf* source = in_.rdbuf();
  if (source == nullptr) return Result::End;
  bool any = false;
  for (;;) {
    const int c = source->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      if (!any || skipping_) return Result::End;
      return Result::Line;
    }
    if (++totalBytes_ > maxTotalBytes_) return Result::TooMuch;
    if (skipping_) {
      // The rest of a line that was too long: dropped, not kept.
      skipping_ = c != '\n';
      continue;
    }
    any = true;
    // Tested before the length, so a line of exactly 4096 bytes with its line end still passes.
    if (c == '\n') return Result::Line;
    if (line.size() == kMaxLineBytes) {
      line.clear();
      skipping_ = true;
      return Result::TooLong;
    }
    line += static_cast<char>(c);
  }
}

}  // namespace app
