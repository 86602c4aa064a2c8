/*
 * Reads and writes input scripts, text with one event a line after its frame number. Parse() takes
 * bounded lines, cuts comments, reads the frame and leaves the rest to ParseEvent(), which also
 * serves single events without a frame. The events are grouped by frame for eventsAt(). Write()
 * puts out the same form, with pointer positions and text encoded to read back unchanged.
 */
#include "app/InputScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <system_error>

#include "app/BoundedLineReader.h"

namespace app {
namespace {

// Also trims blanks: "12 down  # press" becomes "12 down". A line of blanks or of a comment alone
// comes back empty.
std::string StripComment(const std::string& line) {
  const auto hash = line.find('#');
  std::string s = hash == std::string::npos ? line : line.substr(0, hash);
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool ReadCoordinate(std::istringstream& in, double& value) {
  in >> value;
  return !in.fail() && std::isfinite(value);
}

// Lets an event refuse trailing words, as in "down 5".
bool NothingLeft(std::istringstream& in) {
  std::string rest;
  return !(in >> rest);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A script line cannot hold line breaks, comment marks or blanks at its ends, so typed text is
// written with "\\" and "\xHH" for those; any other backslash reads as itself.
std::string DecodeText(const std::string& written) {
  std::string text;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\\' && i + 1 < written.size() && written[i + 1] == '\\') {
      text += '\\';
      // The second backslash is used up here, so \\x23 gives the four characters \x23 and not #.
      ++i;
    } else if (written[i] == '\\' && i + 3 < written.size() && written[i + 1] == 'x' &&
               HexDigit(written[i + 2]) >= 0 && HexDigit(written[i + 3]) >= 0) {
      // For \x23 this is 2 * 16 + 3 = 35, the character #.
      text += static_cast<char>(HexDigit(written[i + 2]) * 16 + HexDigit(written[i + 3]));
      i += 3;
    } else {
      text += written[i];
    }
  }
  return text;
}

// The counterpart of DecodeText: escapes what line splitting, StripComment or decoding would
// otherwise change. Spaces inside the text stay as they are; tabs count as control characters and
// are escaped anywhere.
std::string EncodeText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  std::string written;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that bytes of 0x80 and up, as in UTF-8, are not taken for control characters
    // below 0x20.
    const auto byte = static_cast<unsigned char>(text[i]);
    // When the text is all blanks, first is npos and each of them counts as an end.
    const bool atAnEnd = first == std::string::npos || i < first || i > last;
    if (byte == '\\') {
      written += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f || byte == '#' || (byte == ' ' && atAnEnd)) {
      static constexpr char kHex[] = "0123456789abcdef";
      written += "\\x";
      written += kHex[byte >> 4];
      written += kHex[byte & 0xf];
    } else {
      written += text[i];
    }
  }
  return written;
}

}  // namespace

std::optional<rt::InputEvent> InputScript::ParseEvent(const std::string& words,
                                                      std::string& error) {
  std::istringstream in(words);
  std::string verb;
  in >> verb;
  rt::InputEvent e;
  if (verb == "move" || verb == "click") {
    e.kind = verb == "move" ? rt::InputEvent::Kind::Move : rt::InputEvent::Kind::Click;
    if (!ReadCoordinate(in, e.x) || !ReadCoordinate(in, e.y) || !NothingLeft(in)) {
      error = verb + " needs two numbers, X and Y";
      return std::nullopt;
    }
    return e;
  }
  if (verb == "down" || verb == "up") {
    e.kind = verb == "down" ? rt::InputEvent::Kind::Down : rt::InputEvent::Kind::Up;
    if (!NothingLeft(in)) {
      error = verb + " takes nothing after it";
      return std::nullopt;
    }
    return e;
  }
  if (verb == "key") {
    e.kind = rt::InputEvent::Kind::KeyUp;
    long code = -1;
    in >> code;
    // A number such as 12.5 is refused too: 12 is read and .5 is left over.
    if (in.fail() || code < 0 || code > 255 || !NothingLeft(in)) {
      error = "key needs a key code from 0 to 255";
      return std::nullopt;
    }
    e.keyCode = static_cast<int>(code);
    return e;
  }
  if (verb == "text") {
    e.kind = rt::InputEvent::Kind::Text;
    // Cut from the words themselves, as reading word by word through the stream would lose runs of
    // blanks. The verb is the first word, so the first "text" found is the verb; one space after
    // it is the separator.
    const auto at = words.find("text");
    std::string rest = words.substr(at + 4);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    e.text = DecodeText(rest);
    // Counts decoded bytes: \x23 is one, not four.
    if (e.text.size() > kMaxTextBytes) {
      error = "text is at most " + std::to_string(kMaxTextBytes) + " bytes";
      return std::nullopt;
    }
    return e;
  }
  error = verb.empty() ? "empty event" : "unknown event \"" + verb + "\"";
  return std::nullopt;
}

std::optional<InputScript> InputScript::Parse(std::istream& in, std::string& error) {
  InputScript script;
  BoundedLineReader reader(in, kMaxScriptBytes);
  std::string raw;
  // Counts blank and comment lines too, so that messages give the line's place in the file.
  for (int lineNumber = 1;; ++lineNumber) {
    const BoundedLineReader::Result read = reader.next(raw);
    if (read == BoundedLineReader::Result::End) break;
    if (read == BoundedLineReader::Result::TooMuch) {
      error = "the script is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
      return std::nullopt;
    }
    if (read == BoundedLineReader::Result::TooLong) {
      error = "line " + std::to_string(lineNumber) + ": longer than " +
              std::to_string(BoundedLineReader::kMaxLineBytes) + " bytes";
      return std::nullopt;
    }
    const std::string line = StripComment(raw);
    if (line.empty()) continue;
    std::istringstream words(line);
    // A floating type shows up input that an unsigned read would wrap or cut short: -1 and 3.5 are
    // refused. The upper limit, 4294967295, keeps the later cast to uint64_t exact.
    long double frame = -1;
    words >> frame;
    if (words.fail() || frame < 0 ||
        frame > static_cast<long double>(std::numeric_limits<uint32_t>::max()) ||
        frame != std::floor(frame)) {
      error = "line " + std::to_string(lineNumber) + ": a line starts with a frame number";
      return std::nullopt;
    }
    // Stays empty when the line has only a frame number; ParseEvent then reports an empty event.
    std::string rest;
    std::getline(words, rest);
    std::string why;
    auto event = ParseEvent(StripComment(rest), why);
    if (!event) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    }
    const auto f = static_cast<uint64_t>(frame);
    // Lines need not be in frame order; events of one frame keep the order of the file.
    script.byFrame_[f].push_back(*event);
    script.lastFrame_ = std::max(script.lastFrame_, f);
    ++script.count_;
  }
  return script;
}

std::vector<rt::InputEvent> InputScript::eventsAt(uint64_t frame) const {
  auto it = byFrame_.find(frame);
  return it == byFrame_.end() ? std::vector<rt::InputEvent>{} : it->second;
}

namespace {

// The shortest text that reads back as the same double: a replayed pointer lands where it was.
std::string Exact(double v) {
  // A stream's default six digits would turn 123.4567 into 123.457; to_chars without a precision
  // keeps the value, and 32 characters are enough for any double in that form.
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

}  // namespace

void InputScript::Write(std::ostream& out, uint64_t frame, const rt::InputEvent& e) {
  switch (e.kind) {
    case rt::InputEvent::Kind::Move:
      out << frame << " move " << Exact(e.x) << ' ' << Exact(e.y) << '\n';
      break;
    case rt::InputEvent::Kind::Click:
      out << frame << " click " << Exact(e.x) << ' ' << Exact(e.y) << '\n';
      break;
    case rt::InputEvent::Kind::Down:
      out << frame << " down\n";
      break;
    case rt::InputEvent::Kind::Up:
      out << frame << " up\n";
      break;
    case rt::InputEvent::Kind::KeyUp:
      out << frame << " key " << e.keyCode << '\n';
      break;
    case rt::InputEvent::Kind::Text: {
      out << frame << " text " << EncodeText(e.text) << '\n';
      break;
    }
    case rt::InputEvent::Kind::KeyDown:
    case rt::InputEvent::Kind::FocusLost:
    case rt::InputEvent::Kind::Quit:
      break;  // not part of a script
  }
}

}  // namespace app
