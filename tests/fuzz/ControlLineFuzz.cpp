// Feeds arbitrary bytes as the standard input of --control, line by line as the program reads
// it: every line is an event, a step within its bound, quit, or refused with an answer that is
// one valid JSON object (whatever bytes the line held), never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/BoundedLineReader.h"
#include "app/ControlCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using app::ControlCommand;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  app::BoundedLineReader commands(in);
  std::string line;
  for (auto read = commands.next(line); read != app::BoundedLineReader::Result::End;
       read = commands.next(line)) {
    if (line.size() > app::BoundedLineReader::kMaxLineBytes) std::abort();
    const ControlCommand command = ControlCommand::Read(read, line);
    if (command.kind == ControlCommand::Kind::Quit) break;
    if (command.kind == ControlCommand::Kind::Step && command.frames > ControlCommand::kMaxStep) {
      std::abort();
    }
    if (command.kind == ControlCommand::Kind::Error) {
      const auto answer = nlohmann::json::parse(command.errorAnswer(), nullptr, false);
      if (!answer.is_object() || answer.size() != 1 || !answer["error"].is_string()) std::abort();
    }
  }
  return 0;
}
