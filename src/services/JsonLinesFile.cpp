#include "services/JsonLinesFile.h"

#include <fstream>
#include <string>

namespace services {

bool JsonLinesFile::append(const nlohmann::ordered_json& record) const noexcept {
  try {
    std::string line =
        record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (!out) return false;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    return static_cast<bool>(out);
  } catch (...) {
    // Out of memory or a stream that throws: the line is lost, the game goes on.
    return false;
  }
}

}  // namespace services
