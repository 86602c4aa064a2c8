/*
 * Shows score boards on the runtime's stage, all drawing on one score store that is shared with
 * each overlay. A request closes the open board, then hands the store, the caller's onClose and
 * the online board set at that moment to a new overlay. Malformed identifiers are logged but still
 * used.
 */
#include "services/LocalLeaderboard.h"

#include <algorithm>
#include <cctype>

#include "runtime/Runtime.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/DebugLog.h"
#include "services/LeaderboardOverlay.h"
#include "services/SqliteLeaderboard.h"

namespace services {
namespace {

bool IsHexIdentifier(const std::string& id) {
  // The cast is needed because isxdigit is undefined for negative char values.
  return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

void Log(const std::string& line) {
  if (rt::Runtime::installed()) rt::Runtime::current().log().write(line);
}

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::filesystem::path databaseFile)
    : scores_(std::make_shared<SqliteLeaderboard>(std::move(databaseFile))) {}

LocalLeaderboard::~LocalLeaderboard() {
  // A board still up must not outlive its service on the stage; it leaves without a close.
  for (auto* overlay : {current_.get(), previous_.get()}) {
    if (overlay != nullptr && overlay->parent() != nullptr) overlay->parent()->removeChild(overlay);
  }
}

void LocalLeaderboard::connect(const std::string& gameId) {
  if (!IsHexIdentifier(gameId)) Log("leaderboard: game id is not 16 hexadecimal digits: " + gameId);
  gameId_ = gameId;
}

void LocalLeaderboard::showLeaderboard(const std::string& boardId,
                                       std::optional<uint32_t> offeredScore,
                                       std::function<void()> onClose) {
  if (!IsHexIdentifier(boardId))
    Log("leaderboard: board id is not 16 hexadecimal digits: " + boardId);
  // Closing comes before the stage lookup, so the old board's onClose runs even when there is no
  // stage for the new one.
  if (current_ && !current_->closed()) current_->close();
  rt::Stage* stage = rt::Runtime::installed() ? rt::Runtime::current().stage() : nullptr;
  if (stage == nullptr) {
    if (onClose) onClose();
    return;
  }
  // This assignment drops the board held from an earlier call, while the one just replaced stays
  // alive.
  previous_ = std::move(current_);
  current_ = std::make_shared<LeaderboardOverlay>(scores_, boardId, offeredScore,
                                                  std::move(onClose), online_);
  stage->addChild(current_);
}

}  // namespace services
