/*
 * Chooses the database backend by the prefix of the given text.
 */
#include "server/ScoreStore.h"

#include "server/PostgresScoreStore.h"
#include "server/SqliteScoreStore.h"

namespace server {

std::unique_ptr<ScoreStore> ScoreStore::Open(const std::string& database) {
  for (const char* scheme : {"postgresql://", "postgres://"}) {
    // Searching backwards from position 0 matches at the start only, so a scheme further inside a
    // path does not count.
    if (database.rfind(scheme, 0) == 0) return std::make_unique<PostgresScoreStore>(database);
  }
  return std::make_unique<SqliteScoreStore>(database);
}

}  // namespace server
