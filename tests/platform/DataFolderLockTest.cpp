/*
 * Checks that a data folder has one holder at a time. Acquire gives a lock or, when refused, an
 * empty optional with the reason in refusal; destroying the lock frees the folder. The lock file
 * must be an ordinary file, and anything else under its name is refused without waiting on it.
 */
#include "runtime/platform/DataFolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/TemporaryDirectory.h"
#include "support/OddFiles.h"

namespace {

TEST(DataFolderLockTest, OneHolderAtATimeAndTheNextOnceItLetsGo) {
  TemporaryDirectory dir;
  const auto folder = dir.path() / "data";
  std::string refusal;
  std::optional<rt::DataFolderLock> first = rt::DataFolderLock::Acquire(folder, refusal);
  ASSERT_TRUE(first.has_value()) << refusal;
  EXPECT_EQ(first->path(), folder / "vandrelle.lock");
  std::ifstream holder(first->path());
  std::string pid;
  // The lock file carries the holder's process id, which the refusal below quotes.
  holder >> pid;
  EXPECT_EQ(pid, std::to_string(::getpid()));

  // Both attempts come from one process, so a lock owned per process, such as a POSIX fcntl record
  // lock, would not be enough to refuse this one.
  const std::optional<rt::DataFolderLock> second = rt::DataFolderLock::Acquire(folder, refusal);
  EXPECT_FALSE(second.has_value());
  EXPECT_NE(refusal.find("already running"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find(folder.string()), std::string::npos) << refusal;
  EXPECT_NE(refusal.find(std::to_string(::getpid())), std::string::npos) << refusal;

  first.reset();
  refusal.clear();
  EXPECT_TRUE(rt::DataFolderLock::Acquire(folder, refusal).has_value()) << refusal;
}

TEST(DataFolderLockTest, ALockFileThatIsNotAFileIsRefused) {
  for (const testsupport::OddFile odd : testsupport::AllOddFiles()) {
    SCOPED_TRACE(testsupport::Describe(odd));
    TemporaryDirectory dir;
    const auto lock = dir.path() / "vandrelle.lock";
    testsupport::MakeOddFile(odd, lock, dir.path() / "elsewhere", "keep");
    std::string refusal;
    std::optional<rt::DataFolderLock> taken;
    // Opening something like a FIFO can block until another process opens its far end, so the call
    // runs under a guard that fails the test instead of hanging it.
    ASSERT_TRUE(testsupport::FinishesWithoutWaiting(
        [&] { taken = rt::DataFolderLock::Acquire(dir.path(), refusal); }, lock));
    EXPECT_FALSE(taken.has_value());
    EXPECT_NE(refusal.find(lock.string()), std::string::npos) << refusal;
    // Writing the process id through the link would have replaced "keep" in the target.
    if (odd == testsupport::OddFile::LinkToFile) {
      std::ifstream in(dir.path() / "elsewhere");
      std::string text;
      in >> text;
      EXPECT_EQ(text, "keep");
    }
  }
}

}  // namespace
