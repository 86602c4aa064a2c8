// Feeds arbitrary bytes to the leaderboard twice over: the first half as a player's name, which
// is cleaned to what the board shows; the rest as the leaderboard's database file, which is used,
// or moved aside and replaced, but never crashes the game or loses the score saved next.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "services/PlayerName.h"
#include "services/SqliteLeaderboard.h"

namespace {

const fuzzsupport::ScratchFolder& Scratch() {
  static const fuzzsupport::ScratchFolder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::size_t split = size > 0 ? std::min<std::size_t>(data[0], size - 1) : 0;
  const std::string name(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), split);
  const std::string file(reinterpret_cast<const char*>(data) + (size > 0 ? 1 + split : 0),
                         size > 0 ? size - 1 - split : 0);

  // What the board shows: valid UTF-8 without control characters or blanks at either end, 1 to
  // 16 characters, and the same when cleaned again.
  const std::string clean = services::CleanPlayerName(name);
  if (clean.empty() || services::Utf8Length(clean) > services::kMaxPlayerNameLength ||
      services::StripControlCharacters(clean) != clean || clean.front() == ' ' ||
      clean.back() == ' ' || services::CleanPlayerName(clean) != clean) {
    std::abort();
  }

  Scratch().remove("board");
  const auto path = Scratch().write("board/leaderboard.sqlite3", file);
  {
    services::SqliteLeaderboard board(path);
    (void)board.top("0123456789abcdef");
    const auto saved = board.submit("0123456789abcdef", name, 4294967295u);
    if (!saved) std::abort();
    // A file of at most 64 KB holds fewer rows than this: the score just given is among them.
    const auto top = board.top("0123456789abcdef", 100000);
    // Names read back from the file are cleaned, whatever the file held.
    for (const auto& entry : top) {
      if (services::CleanPlayerName(entry.name) != entry.name) std::abort();
    }
    const bool found = std::any_of(top.begin(), top.end(), [&](const auto& entry) {
      return entry.id == *saved && entry.score == 4294967295u && entry.name == clean;
    });
    if (!found) std::abort();
  }
  return 0;
}
