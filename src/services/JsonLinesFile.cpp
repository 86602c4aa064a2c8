#include "services/JsonLinesFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "runtime/platform/RegularFile.h"

namespace services {

bool JsonLinesFile::append(const nlohmann::ordered_json& record) const noexcept {
  try {
    std::string line =
        record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    // A FIFO, a link or a folder under the log's name is refused, never waited on or followed.
    rt::FileDescriptor out = rt::OpenRegularFile(file_, O_WRONLY | O_APPEND | O_CREAT);
    if (!out.valid()) return false;
    std::string_view rest = line;
    while (!rest.empty()) {
      const ssize_t put = ::write(out.get(), rest.data(), rest.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      rest.remove_prefix(static_cast<std::size_t>(put));
    }
    return out.close();
  } catch (...) {
    // Out of memory or a stream that throws: the line is lost, the game goes on.
    return false;
  }
}

}  // namespace services
