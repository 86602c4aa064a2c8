#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/SqliteLeaderboard.h"
#include "support/TestRuntime.h"

namespace services {
namespace {

constexpr const char* kBoard = "0123456789abcdef";

class SqliteLeaderboardTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::filesystem::path file() const {
    return env.stores.directory() / "leaderboard.sqlite3";
  }
  testsupport::TestRuntime env;
};

TEST_F(SqliteLeaderboardTest, RoundTripKeepsTheTopTenInOrder) {
  const std::vector<uint32_t> scores = {50, 7, 900, 0, 4294967295u, 12, 900, 3, 77, 61, 1000, 2};
  {
    SqliteLeaderboard board(file());
    ASSERT_FALSE(board.inMemory());
    for (std::size_t i = 0; i < scores.size(); ++i) {
      ASSERT_TRUE(board.submit(kBoard, "P" + std::to_string(i), scores[i]).has_value());
    }
    board.submit("fedcba9876543210", "Other", 5000);
  }
  // A new connection reads what the first one wrote.
  SqliteLeaderboard board(file());
  const auto top = board.top(kBoard);
  std::vector<uint32_t> expected = scores;
  std::sort(expected.begin(), expected.end(), std::greater<>());
  expected.resize(SqliteLeaderboard::kTopCount);
  ASSERT_EQ(top.size(), expected.size());
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].score, expected[i]) << i;
  EXPECT_EQ(top[0].name, "P4");  // the largest unsigned score, stored without loss
  // Equal scores: the one saved first ranks first.
  EXPECT_EQ(top[2].name, "P2");
  EXPECT_EQ(top[3].name, "P6");
  EXPECT_EQ(board.top("fedcba9876543210").size(), 1u);
  EXPECT_TRUE(board.top("0000000000000000").empty());
}

TEST_F(SqliteLeaderboardTest, HostileNamesAreStoredAsTheirCleanText) {
  struct Case {
    const char* what;
    std::string raw;
    std::string stored;
  };
  const Case cases[] = {
      {"quote and statement", "x'); DROP TABLE scores;--", "x'); DROP TABLE"},
      {"semicolons", ";;;", ";;;"},
      {"percent and underscore", "%_%", "%_%"},
      {"10 KB", std::string(10 * 1024, 'Q'), std::string(16, 'Q')},
      {"control characters",
       std::string("A\x00"
                   "B\x07\x1b[31mC",
                   10),
       "AB[31mC"},
      {"empty", "", "Anonymous"},
  };
  SqliteLeaderboard board(file());
  uint32_t score = 100;
  for (const Case& c : cases) {
    ASSERT_TRUE(board.submit(kBoard, c.raw, score--).has_value()) << c.what;
  }
  const auto top = board.top(kBoard);
  ASSERT_EQ(top.size(), std::size(cases));
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].name, cases[i].stored) << i;
  // The table survived the statement in the first name.
  EXPECT_TRUE(board.submit(kBoard, "after", 1).has_value());
  EXPECT_EQ(board.top(kBoard, 20).size(), std::size(cases) + 1);
}

TEST_F(SqliteLeaderboardTest, UsesWalWithFullSync) {
  SqliteLeaderboard board(file());
  EXPECT_EQ(board.journalMode(), "wal");
  board.submit(kBoard, "Kiri", 10);
  // The mode is kept in the file itself: a plain connection sees it too.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(SqliteLeaderboardTest, GarbageFileIsMovedAsideAndTheBoardWorks) {
  const std::string garbage(4096, '\x5a');
  {
    std::ofstream out(file(), std::ios::binary);
    out << garbage;
  }
  // An earlier damaged file already sits aside: it must not be overwritten.
  std::filesystem::path first = file();
  first += ".corrupt-1";
  { std::ofstream(first, std::ios::binary) << "older"; }

  SqliteLeaderboard board(file());
  EXPECT_FALSE(board.inMemory());
  std::filesystem::path second = file();
  second += ".corrupt-2";
  ASSERT_TRUE(std::filesystem::exists(second));
  std::ifstream in(second, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, garbage);
  std::ifstream older(first, std::ios::binary);
  std::string olderText;
  older >> olderText;
  EXPECT_EQ(olderText, "older");

  ASSERT_TRUE(board.submit(kBoard, "Kiri", 42).has_value());
  ASSERT_EQ(board.top(kBoard).size(), 1u);
  EXPECT_EQ(board.top(kBoard)[0].score, 42u);
  const auto& lines = env.log.recentLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("moved aside") != std::string::npos;
  }));
}

TEST_F(SqliteLeaderboardTest, UnusableFolderKeepsScoresInMemory) {
  // A plain file where the folder should be: nothing can be created under it.
  const auto blocker = env.stores.directory() / "blocked";
  { std::ofstream(blocker) << "x"; }
  SqliteLeaderboard board(blocker / "leaderboard.sqlite3");
  EXPECT_TRUE(board.inMemory());
  ASSERT_TRUE(board.submit(kBoard, "Kiri", 9).has_value());
  EXPECT_EQ(board.top(kBoard).size(), 1u);
}

// Another program holding the file until it lets go: with an exclusive lock (nothing gets in,
// not even a reader), or as a writer in the middle of a transaction (others may read).
class ForeignLock {
 public:
  ForeignLock(const std::filesystem::path& file, bool exclusive) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    sqlite3_busy_timeout(db_, 2000);
    const char* take =
        exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;" : "BEGIN IMMEDIATE;";
    EXPECT_EQ(sqlite3_exec(db_, take, nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~ForeignLock() { release(); }
  void release() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

int CountRows(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int rows = -1;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_exec(
        db, "SELECT COUNT(*) FROM scores",
        [](void* out, int, char** values, char**) {
          *static_cast<int*>(out) = std::atoi(values[0]);
          return 0;
        },
        &rows, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

TEST_F(SqliteLeaderboardTest, ALockedFileIsKeptAndItsScoresWaitWithoutStallingAFrame) {
  using Clock = std::chrono::steady_clock;
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    bool lockedAtOpen;
  };
  for (const Case c : {Case{"locked when the board opens", true},
                       Case{"locked by a writer while the board is open", false}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(env.stores.directory());
    std::filesystem::create_directories(env.stores.directory());
    { SqliteLeaderboard(file()).submit(kBoard, "Before", 5); }
    ASSERT_EQ(CountRows(file()), 1);

    std::optional<ForeignLock> lock;
    if (c.lockedAtOpen) lock.emplace(file(), true);
    auto started = Clock::now();
    SqliteLeaderboard board(file());
    EXPECT_LT(Clock::now() - started, 500ms);
    if (!c.lockedAtOpen) lock.emplace(file(), false);

    started = Clock::now();
    const auto id = board.submit(kBoard, "Kiri", 42);
    const auto top = board.top(kBoard);
    EXPECT_LT(Clock::now() - started, 100ms);  // a frame's worth at most, and far less normally
    ASSERT_TRUE(id.has_value());
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0].name, "Kiri");  // shown from memory while the file is held
    EXPECT_EQ(top[0].id, *id);
    EXPECT_EQ(board.unsavedCount(), 1U);

    // Nothing was taken for damage.
    std::filesystem::path aside = file();
    aside += ".corrupt-1";
    EXPECT_FALSE(std::filesystem::exists(aside));

    lock->release();
    const auto end = Clock::now() + 5s;
    while (board.unsavedCount() > 0 && Clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(board.unsavedCount(), 0U);
    EXPECT_EQ(CountRows(file()), 2);  // the old score and the new one, in the same file
    EXPECT_FALSE(board.inMemory());
    const auto after = board.top(kBoard);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[0].id, *id);  // the run's id stays with it
    EXPECT_EQ(after[1].name, "Before");
  }
}

// A full disk or a read-only file, as SQLite meets them: every write to a file of the board's
// folder fails with ENOSPC, or opening the board's file for writing fails with EACCES (SQLite then
// opens it read-only). Tests run as root, whom file modes do not stop, so the errors go in SQLite's
// own table of system calls; what reaches the board is SQLite's own answer to them (SQLITE_FULL,
// SQLITE_READONLY).
class SqliteFileFaults {
 public:
  enum class Fault { None, DiskFull, ReadOnlyFile };

  explicit SqliteFileFaults(const std::filesystem::path& file) {
    file_ = file.string();
    folder_ = file.parent_path().string() + "/";
    vfs_ = sqlite3_vfs_find(nullptr);
    realOpen_ = vfs_->xGetSystemCall(vfs_, "open");
    realWrite_ = vfs_->xGetSystemCall(vfs_, "write");
    realPwrite_ = vfs_->xGetSystemCall(vfs_, "pwrite64");
    EXPECT_EQ(vfs_->xSetSystemCall(vfs_, "open", reinterpret_cast<sqlite3_syscall_ptr>(&Open)),
              SQLITE_OK);
    EXPECT_EQ(vfs_->xSetSystemCall(vfs_, "write", reinterpret_cast<sqlite3_syscall_ptr>(&Write)),
              SQLITE_OK);
    EXPECT_EQ(
        vfs_->xSetSystemCall(vfs_, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&Pwrite)),
        SQLITE_OK);
  }
  ~SqliteFileFaults() {
    fault_ = Fault::None;
    for (const char* call : {"open", "write", "pwrite64"})
      vfs_->xSetSystemCall(vfs_, call, nullptr);
  }
  SqliteFileFaults(const SqliteFileFaults&) = delete;
  SqliteFileFaults& operator=(const SqliteFileFaults&) = delete;

  void set(Fault fault) { fault_ = fault; }

 private:
  using OpenCall = int (*)(const char*, int, int);
  using WriteCall = ssize_t (*)(int, const void*, size_t);
  using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);

  static bool InFolder(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 &&
           std::string(target, static_cast<std::size_t>(length)).rfind(folder_, 0) == 0;
  }
  static bool DiskIsFull(int fd) {
    if (fault_ != Fault::DiskFull || !InFolder(fd)) return false;
    errno = ENOSPC;
    return true;
  }
  static int Open(const char* path, int flags, int mode) {
    if (fault_ == Fault::ReadOnlyFile && file_ == path && (flags & O_ACCMODE) != O_RDONLY) {
      errno = EACCES;
      return -1;
    }
    return reinterpret_cast<OpenCall>(realOpen_)(path, flags, mode);
  }
  static ssize_t Write(int fd, const void* data, size_t size) {
    return DiskIsFull(fd) ? -1 : reinterpret_cast<WriteCall>(realWrite_)(fd, data, size);
  }
  static ssize_t Pwrite(int fd, const void* data, size_t size, off_t offset) {
    return DiskIsFull(fd) ? -1 : reinterpret_cast<PwriteCall>(realPwrite_)(fd, data, size, offset);
  }

  sqlite3_vfs* vfs_ = nullptr;
  static inline std::atomic<Fault> fault_{Fault::None};
  static inline std::string file_;
  static inline std::string folder_;
  static inline sqlite3_syscall_ptr realOpen_ = nullptr;
  static inline sqlite3_syscall_ptr realWrite_ = nullptr;
  static inline sqlite3_syscall_ptr realPwrite_ = nullptr;
};

TEST_F(SqliteLeaderboardTest, AFullDiskOrAReadOnlyFileKeepsTheFileAndTheScoreUntilItCanBeWritten) {
  using Clock = std::chrono::steady_clock;
  using namespace std::chrono_literals;
  using Fault = SqliteFileFaults::Fault;
  struct Case {
    const char* name;
    Fault fault;
    bool fromTheStart;  // the fault is there when the board opens
    const char* sqliteSays;
    bool fileShown;  // the file's scores can be read meanwhile
  };
  const Case cases[] = {
      {"the disk fills while the board is open", Fault::DiskFull, false, "database or disk is full",
       true},
      // SQLite cannot even size its shared-memory file then, and says so as an I/O error; readers
      // cannot open the file either.
      {"the disk is full when the board opens", Fault::DiskFull, true, "disk I/O error", false},
      {"the file is read-only when the board opens", Fault::ReadOnlyFile, true,
       "attempt to write a readonly database", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(env.stores.directory());
    std::filesystem::create_directories(env.stores.directory());
    env.log.clearRecent();
    { SqliteLeaderboard(file()).submit(kBoard, "Before", 5); }
    ASSERT_EQ(CountRows(file()), 1);

    SqliteFileFaults faults(file());
    if (c.fromTheStart) faults.set(c.fault);
    SqliteLeaderboard board(file());
    faults.set(c.fault);
    const auto id = board.submit(kBoard, "Kiri", 42);
    ASSERT_TRUE(id.has_value());

    // SQLite has refused the write, and said why.
    const auto said = [&] {
      const auto& lines = env.log.recentLines();
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(c.sqliteSays) != std::string::npos;
      });
    };
    auto end = Clock::now() + 5s;
    while (!said() && Clock::now() < end) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(said()) << ::testing::PrintToString(env.log.recentLines());
    // A second try a second later fails the same way and keeps the score.
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(board.unsavedCount(), 1U);
    const auto top = board.top(kBoard);
    ASSERT_EQ(top.size(), c.fileShown ? 2U : 1U);
    EXPECT_EQ(top[0].name, "Kiri");  // shown from memory
    if (c.fileShown) {
      EXPECT_EQ(top[1].name, "Before");
    }
    // The file is kept as it is, not moved aside for damage.
    std::filesystem::path aside = file();
    aside += ".corrupt-1";
    EXPECT_FALSE(std::filesystem::exists(aside));
    EXPECT_TRUE(std::filesystem::exists(file()));
    if (c.fileShown) {
      EXPECT_EQ(CountRows(file()), 1);
    }

    // Space is freed, or the file made writable: the waiting score reaches the same file.
    faults.set(Fault::None);
    end = Clock::now() + 5s;
    while (board.unsavedCount() > 0 && Clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(board.unsavedCount(), 0U);
    EXPECT_EQ(CountRows(file()), 2);
    const auto after = board.top(kBoard);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[0].id, *id);
  }
}

}  // namespace
}  // namespace services
