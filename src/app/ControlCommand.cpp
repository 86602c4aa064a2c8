/*
 * Turns one result of the bounded reader into a command. The reader's own outcomes are settled
 * first, then the words quit and step, and what remains goes to the input script's event parser. A
 * line with a problem ends in Refused, whose text errorAnswer() puts into JSON.
 */
#include "app/ControlCommand.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "app/JsonText.h"

namespace app {
namespace {

ControlCommand Refused(std::string why) {
  ControlCommand command;
  command.kind = ControlCommand::Kind::Error;
  command.error = std::move(why);
  return command;
}

}  // namespace

ControlCommand ControlCommand::Read(BoundedLineReader::Result read, const std::string& line) {
  ControlCommand command;
  // Past the reader's bound nothing more is taken.
  if (read == BoundedLineReader::Result::TooMuch) {
    command.kind = Kind::Quit;
    return command;
  }
  if (read == BoundedLineReader::Result::TooLong) {
    return Refused("a command is at most " + std::to_string(BoundedLineReader::kMaxLineBytes) +
                   " bytes");
  }
  // Both cases keep the default kind, Nothing.
  if (read == BoundedLineReader::Result::End || line.empty()) return command;
  if (line == "quit") {
    command.kind = Kind::Quit;
    return command;
  }
  if (line.rfind("step", 0) == 0) {
    long long n = 1;
    try {
      // A bare "step" is one frame; otherwise the number starts after the separator, so "step 10"
      // reads "10".
      n = line.size() > 4 ? std::stoll(line.substr(5)) : 1;
    } catch (const std::exception&) {
      // stoll throws on no number and on one out of range; -1 sends both to the refusal below.
      n = -1;
    }
    if (n < 0 || n > static_cast<long long>(kMaxStep)) {
      return Refused("step needs a frame count from 0 to " + std::to_string(kMaxStep));
    }
    command.kind = Kind::Step;
    command.frames = static_cast<uint64_t>(n);
    return command;
  }
  std::string error;
  if (auto event = InputScript::ParseEvent(line, error)) {
    command.kind = Kind::Event;
    command.event = *event;
    return command;
  }
  return Refused(error);
}

std::string ControlCommand::errorAnswer() const {
  return JsonText(nlohmann::json{{"error", error}});
}

}  // namespace app
