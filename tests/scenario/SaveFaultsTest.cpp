#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/platform/FileCalls.h"
#include "runtime/platform/LocalStore.h"

namespace scenario {
namespace {

enum class Op { Open, Write, Fsync, Rename, Link };

const char* Name(Op op) {
  switch (op) {
    case Op::Open:
      return "open";
    case Op::Write:
      return "write";
    case Op::Fsync:
      return "fsync";
    case Op::Rename:
      return "rename";
    case Op::Link:
      return "link";
  }
  return "?";
}

// The real calls, with one of them failing on purpose: call number `failAt` (from 0, or every one
// for -1) of the kind `failing`, with `error`. It also notes every call, in order.
class FaultyFileCalls final : public rt::FileCalls {
 public:
  struct Call {
    Op op;
    std::string to;  // the path opened, or renamed or linked to
  };

  void arm(Op op, int index, int error) {
    armed_ = true;
    failing_ = op;
    failAt_ = index;
    error_ = error;
    calls_.clear();
  }
  void disarm() {
    armed_ = false;
    calls_.clear();
  }
  [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }

  int open(const char* path, int flags, mode_t mode) override {
    if (fails(Op::Open, path)) return -1;
    return System().open(path, flags, mode);
  }
  ssize_t write(int fd, const void* bytes, std::size_t count) override {
    if (fails(Op::Write, "")) return -1;
    return System().write(fd, bytes, count);
  }
  int fsync(int fd) override {
    if (fails(Op::Fsync, "")) return -1;
    return System().fsync(fd);
  }
  int rename(const char* from, const char* to) override {
    if (fails(Op::Rename, to)) return -1;
    return System().rename(from, to);
  }
  int link(const char* from, const char* to) override {
    if (fails(Op::Link, to)) return -1;
    return System().link(from, to);
  }

 private:
  bool fails(Op op, const char* to) {
    int seen = 0;
    for (const Call& call : calls_) seen += call.op == op ? 1 : 0;
    calls_.push_back({op, to});
    if (!armed_ || op != failing_ || (failAt_ >= 0 && seen != failAt_)) return false;
    errno = error_;
    return true;
  }

  bool armed_ = false;
  Op failing_ = Op::Open;
  int failAt_ = -1;
  int error_ = 0;
  std::vector<Call> calls_;
};

// The record's state text in a store file as it is on disk, or "" when the file does not hold one.
std::string RecordOnDisk(const fs::path& file) {
  std::ifstream in(file);
  const auto store = nlohmann::json::parse(in, nullptr, false);
  if (!store.is_object() || !store.contains("playerData") || !store["playerData"].is_string()) {
    return "";
  }
  const auto record = game::PlayerData::fromJSON(store["playerData"].get<std::string>());
  return record ? record->toString() : "";
}

bool LeftoversIn(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp") || name.find(".unreadable-") != std::string::npos) return true;
  }
  return false;
}

// Every file operation of a save fails in turn, with ENOSPC and with EIO: the save on disk is
// the old record (or, once the new file has taken its name, the new one), never a damaged or
// missing one; nothing is left behind; the day goes on; and the next save writes the record.
TEST(SaveFaults, EveryFileOperationOfASaveFailsInTurnAndTheOldSaveSurvives) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
  FaultyFileCalls faulty;
  rt::Runtime::current().stores().useFileCalls(faulty);
  const fs::path main = dir.path / "playerData.json";
  const fs::path backup = dir.path / "playerData.json.bak";

  // What one save does, call by call.
  game::Vandrelle::playerData->totalScore += 1;
  game::Vandrelle::SavePlayerData();
  const std::vector<FaultyFileCalls::Call> save = faulty.calls();
  // The new file is written first, then the backup is made (a failure there does not stop the
  // save: the new record matters more), then the rename gives the new file the store's name.
  std::size_t commit = save.size();
  std::size_t firstBackupStep = save.size();
  for (std::size_t i = 0; i < save.size(); ++i) {
    if (save[i].op == Op::Rename && fs::path(save[i].to) == main) commit = i;
    if (firstBackupStep == save.size() && save[i].to.find(".bak") != std::string::npos) {
      firstBackupStep = i;
    }
  }
  ASSERT_LT(commit, save.size());
  ASSERT_LT(firstBackupStep, commit);
  for (const Op op : {Op::Open, Op::Write, Op::Fsync, Op::Rename, Op::Link}) {
    int count = 0;
    for (const auto& call : save) count += call.op == op ? 1 : 0;
    EXPECT_GT(count, 0) << "a save makes at least one " << Name(op);
  }

  int cases = 0;
  for (const int error : {ENOSPC, EIO}) {
    for (const Op op : {Op::Open, Op::Write, Op::Fsync, Op::Rename, Op::Link}) {
      int index = 0;
      for (std::size_t at = 0; at < save.size(); ++at) {
        if (save[at].op != op) continue;
        SCOPED_TRACE(std::string(Name(op)) + " #" + std::to_string(index) + " (" + save[at].to +
                     ") fails with " + std::strerror(error));
        const std::string old = RecordOnDisk(main);
        ASSERT_NE(old, "");
        game::Vandrelle::playerData->totalScore += 1;
        const std::string next = game::Vandrelle::playerData->toString();
        faulty.arm(op, index, error);
        game::Vandrelle::SavePlayerData();
        faulty.disarm();

        const std::string onDisk = RecordOnDisk(main);
        if (at < firstBackupStep || at == commit) {
          EXPECT_EQ(onDisk, old) << "the old save survives";
        } else {
          EXPECT_TRUE(onDisk == old || onDisk == next) << onDisk;
        }
        EXPECT_NE(RecordOnDisk(backup), "") << "the backup still holds a record";
        EXPECT_FALSE(LeftoversIn(dir.path));

        // The game keeps running, and the next save goes through.
        const uint64_t frame = program.frame();
        program.step(6);
        EXPECT_EQ(program.frame(), frame + 6);
        EXPECT_EQ(program.stateDump()["screens"].back(), "levelplayscreen");
        game::Vandrelle::SavePlayerData();
        EXPECT_EQ(RecordOnDisk(main), next);
        ++index;
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 2 * static_cast<int>(save.size()));
}

// With the disk full from the start, the game still reaches the table through its menus, and the
// record saved before stays.
TEST(SaveFaults, AFullDiskDoesNotStopThePlayer) {
  DataDir dir;
  EditFirstSave(dir, [](nlohmann::json& record) { record["totalScore"] = 77; });
  const std::string before = RecordOnDisk(dir.path / "playerData.json");
  app::Program program(GameOptions(dir));
  FaultyFileCalls full;
  program.start();
  rt::Runtime::current().stores().useFileCalls(full);
  full.arm(Op::Write, -1, ENOSPC);
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));
  program.step(24);
  EXPECT_EQ(program.stateDump()["screens"].back(), "levelplayscreen");
  EXPECT_EQ(RecordOnDisk(dir.path / "playerData.json"), before);
}

}  // namespace
}  // namespace scenario
