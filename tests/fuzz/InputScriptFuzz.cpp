// Feeds arbitrary bytes to the input script reader and, line by line, to the --control command
// reader: a script parses or is refused with a line number, a command is an event or an error
// that can be echoed as JSON, and a script that parses writes back to one that parses the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/BoundedLineReader.h"
#include "app/InputScript.h"
#include "app/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::istringstream commands(text);
  app::BoundedLineReader reader(commands);
  std::string line;
  for (auto read = reader.next(line); read != app::BoundedLineReader::Result::End;
       read = reader.next(line)) {
    if (line.size() > app::BoundedLineReader::kMaxLineBytes) std::abort();
    std::string error;
    if (!app::InputScript::ParseEvent(line, error)) {
      (void)app::JsonText(nlohmann::json{{"error", error}});
    }
  }

  std::istringstream in(text);
  std::string error;
  const auto script = app::InputScript::Parse(in, error);
  if (!script) {
    if (error.empty()) std::abort();
    return 0;
  }
  // Written back frame by frame; a script that reaches far frames is only checked as read.
  if (script->lastFrame() > 10000) return 0;
  std::ostringstream written;
  for (uint64_t frame = 0; frame <= script->lastFrame(); ++frame) {
    for (const rt::InputEvent& e : script->eventsAt(frame))
      app::InputScript::Write(written, frame, e);
  }
  std::istringstream again(written.str());
  const auto reread = app::InputScript::Parse(again, error);
  if (!reread || reread->size() != script->size()) std::abort();
  return 0;
}
