/*
 * Checks a key-value store that loads a JSON object from disk, changes it in memory and writes it
 * back on flush. Loading tries the main file, then the .bak copy, then starts empty; flush goes
 * through a .tmp file and turns the previous good main file into the backup. Damaged or odd files
 * are moved aside under a marked name, so their contents survive later writes. The tests plant
 * files directly, open a store on them, then compare what it returns and what is left in the
 * folder.
 */
#include "runtime/platform/LocalStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TemporaryDirectory.h"
#include "runtime/platform/KeptAsideFiles.h"
#include "support/OddFiles.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The stream closes on return, so the bytes are in the file before a store opens it. Binary mode
// keeps damaged content exactly as given.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Damaged or missing files make the parser throw, which fails the test; the store's own fallback
// plays no part here.
json ParseFile(const fs::path& path) {
  return json::parse(ReadFile(path));
}

class LocalStoreTest : public testing::Test {
 protected:
  // Each call builds a new store that reads the disk again, so open().get(...) shows what was
  // saved rather than what an earlier store holds in memory.
  rt::LocalStore open() const { return rt::LocalStore(dir_.path(), "playerData"); }
  fs::path mainPath() const { return dir_.path() / "playerData.json"; }
  fs::path backupPath() const { return dir_.path() / "playerData.json.bak"; }

  TemporaryDirectory dir_;
};

TEST_F(LocalStoreTest, NamesItsFilesAfterTheStore) {
  const rt::LocalStore store = open();
  EXPECT_EQ(store.name(), "playerData");
  EXPECT_EQ(store.mainPath(), mainPath());
  EXPECT_EQ(store.backupPath(), backupPath());
}

TEST_F(LocalStoreTest, RoundTripsValuesThroughTheFile) {
  {
    rt::LocalStore store = open();
    EXPECT_EQ(store.get("playerData"), std::nullopt);
    // A string that happens to contain JSON must come back as that string, not as a parsed object.
    store.set("playerData", R"({"coins":12})");
    store.set("flag", true);
    store.set("nested", json{{"list", {1, 2.5, "three"}}});
    store.set("gone", 1);
    store.remove("gone");
    ASSERT_TRUE(store.flush());
  }
  const json onDisk = ParseFile(mainPath());
  EXPECT_EQ(onDisk, (json{{"playerData", R"({"coins":12})"},
                          {"flag", true},
                          {"nested", {{"list", {1, 2.5, "three"}}}}}));
  const rt::LocalStore reopened = open();
  EXPECT_EQ(reopened.get("playerData"), json(R"({"coins":12})"));
  EXPECT_EQ(reopened.get("flag"), json(true));
  EXPECT_EQ(reopened.get("nested"), (json{{"list", {1, 2.5, "three"}}}));
  EXPECT_EQ(reopened.get("gone"), std::nullopt);
}

TEST_F(LocalStoreTest, EachWriteKeepsThePreviousFileAsTheBackup) {
  rt::LocalStore store = open();
  store.set("step", 1);
  ASSERT_TRUE(store.flush());
  // The first write had no earlier file to keep, so there is no backup until the second.
  EXPECT_FALSE(fs::exists(backupPath()));
  store.set("step", 2);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(ParseFile(backupPath()), (json{{"step", 1}}));
  EXPECT_EQ(ParseFile(mainPath()), (json{{"step", 2}}));
  store.set("step", 3);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(ParseFile(backupPath()), (json{{"step", 2}}));
  EXPECT_EQ(ParseFile(mainPath()), (json{{"step", 3}}));
  // Nothing is left behind but the two files.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path())) ++entries;
  // A leftover .tmp file would make this 3.
  EXPECT_EQ(entries, 2);
}

TEST_F(LocalStoreTest, AnUnreadableMainFileFallsBackToTheBackup) {
  WriteFile(mainPath(), "{\"step\": 2, trunc");
  WriteFile(backupPath(), R"({"step": 1})");
  EXPECT_EQ(open().get("step"), json(1));
}

TEST_F(LocalStoreTest, AMissingMainFileFallsBackToTheBackup) {
  WriteFile(backupPath(), R"({"step": 1})");
  EXPECT_EQ(open().get("step"), json(1));
}

// The usual rotation would copy "garbage" over the only good file. The backup therefore stays at
// step 1 while the new main file gets step 5.
TEST_F(LocalStoreTest, ADamagedMainFileNeverReplacesAGoodBackup) {
  WriteFile(mainPath(), "garbage");
  WriteFile(backupPath(), R"({"step": 1})");
  rt::LocalStore store = open();
  store.set("step", 5);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(ParseFile(backupPath()), (json{{"step", 1}}));
  EXPECT_EQ(ParseFile(mainPath()), (json{{"step", 5}}));
}

TEST_F(LocalStoreTest, BothFilesUnreadableGiveAnEmptyStoreThatCanStillBeWritten) {
  WriteFile(mainPath(), "]]]");
  WriteFile(backupPath(), "\x01\x02\x03");
  rt::LocalStore store = open();
  EXPECT_EQ(store.get("step"), std::nullopt);
  store.set("step", 1);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(ParseFile(mainPath()), (json{{"step", 1}}));
}

// Repeats open and close around inner: Nested(2, "[", "7", "]") gives "[[7]]".
std::string Nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

std::string RandomBytes(std::size_t count) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 bytes(20240601);
  std::string text(count, '\0');
  for (char& c : text) c = static_cast<char>(bytes() & 0xff);
  return text;
}

struct HostileFile {
  const char* description;
  std::string contents;
};

class LocalStoreHostileFileTest : public testing::TestWithParam<HostileFile> {};

TEST_P(LocalStoreHostileFileTest, GivesAnEmptyStoreWithoutCrashing) {
  TemporaryDirectory dir;
  WriteFile(dir.path() / "save.json", GetParam().contents);
  // The backup gets the same contents, so there is nothing good to fall back to.
  WriteFile(dir.path() / "save.json.bak", GetParam().contents);
  rt::LocalStore store(dir.path(), "save");
  // Several cases do contain the key "a", so an empty answer shows that the file was refused as a
  // whole, not read in part.
  EXPECT_EQ(store.get("a"), std::nullopt);
  store.set("a", 1);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(rt::LocalStore(dir.path(), "save").get("a"), json(1));
}

// Valid JSON that is not an object, such as 42 or null, counts as unreadable too. The deep cases
// would exhaust the stack of a parser that recurses per level. "close before open" has matching
// totals of brackets but in the wrong order, and "huge" holds a 17 MiB string in otherwise valid
// JSON.
INSTANTIATE_TEST_SUITE_P(
    Table, LocalStoreHostileFileTest,
    testing::Values(HostileFile{"empty", ""}, HostileFile{"array", "[1, 2, 3]"},
                    HostileFile{"string", "\"text\""}, HostileFile{"number", "42"},
                    HostileFile{"null", "null"}, HostileFile{"two objects", "{} {}"},
                    HostileFile{"nul bytes", std::string(64, '\0')},
                    HostileFile{"binary", RandomBytes(100000)},
                    HostileFile{"invalid UTF-8", "{\"a\": \"\xff\xfe\"}"},
                    HostileFile{"deep arrays", Nested(100000, "[", "", "]")},
                    HostileFile{"deep objects",
                                "{\"a\":" + Nested(100000, "{\"a\":", "1", "}") + "}"},
                    HostileFile{"deep unclosed", std::string(100000, '[')},
                    HostileFile{"close before open", Nested(100000, "]", "", "[")},
                    HostileFile{"huge", "{\"a\": \"" + std::string(17u << 20, 'x') + "\"}"}),
    [](const testing::TestParamInfo<HostileFile>& param) {
      std::string name = param.param.description;
      for (char& c : name) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "invalid
        // UTF-8" becomes invalid_UTF_8.
        if (c == ' ' || c == '-') c = '_';
      }
      return name;
    });

// This file is only one level deep. A depth check that counted raw brackets would refuse it.
TEST_F(LocalStoreTest, BracketsInsideStringsDoNotCountAsNesting) {
  WriteFile(mainPath(), json{{"a", std::string(100000, '[')}}.dump());
  EXPECT_EQ(open().get("a"), json(std::string(100000, '[')));
}

// The limit on depth must leave room for ordinary data: 100 arrays inside an object still load,
// while the 100000 levels above do not.
TEST_F(LocalStoreTest, ModerateNestingLoads) {
  WriteFile(mainPath(), "{\"a\":" + Nested(100, "[", "7", "]") + "}");
  EXPECT_TRUE(open().get("a").has_value());
}

// Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
TEST_F(LocalStoreTest, AFifoUnderTheStoreNameDoesNotHang) {
  ASSERT_EQ(::mkfifo(mainPath().c_str(), 0600), 0);
  WriteFile(backupPath(), R"({"step": 1})");
  EXPECT_EQ(open().get("step"), json(1));
}

// The files kept aside in the folder, by name.
std::vector<fs::path> KeptFiles(const fs::path& folder) {
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(rt::KeptAsideFiles::kMarker) != std::string::npos) {
      kept.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting makes the list comparable with the one from takeNew.
  std::sort(kept.begin(), kept.end());
  return kept;
}

// An unreadable file is never lost: it goes aside under a name that says so and when, the store
// reads on from its backup, and no later write touches the kept file.
TEST_F(LocalStoreTest, AnUnreadableFileIsKeptAsideAndNeverWrittenOver) {
  WriteFile(mainPath(), "{\"step\": 2, trunc");
  WriteFile(backupPath(), R"({"step": 1})");
  // The store reports what it sets aside through this pointer, so the object is declared first and
  // outlives the stores using it.
  rt::KeptAsideFiles kept;
  {
    rt::LocalStore store(dir_.path(), "playerData", &kept);
    EXPECT_EQ(store.get("step"), json(1));
    // Three writes are enough to push the old contents out of both the main file and the backup,
    // so the damaged text can survive only in the kept file.
    for (int step = 3; step < 6; ++step) {
      store.set("step", step);
      ASSERT_TRUE(store.flush());
    }
  }
  const auto files = KeptFiles(dir_.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(kept.takeNew(), files);
  EXPECT_TRUE(kept.takeNew().empty()) << "each kept file is told once";
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(files.front().filename().string().rfind("playerData.json.unreadable-20", 0), 0u)
      << files.front();
  EXPECT_EQ(ReadFile(files.front()), "{\"step\": 2, trunc");

  // The same damage again in the same second gets a name of its own.
  WriteFile(mainPath(), "]]");
  // Now both files are damaged, so both go aside: the one from before plus two makes 3, and
  // takeNew reports only the two new ones.
  WriteFile(backupPath(), "[[");
  const rt::LocalStore again(dir_.path(), "playerData", &kept);
  EXPECT_EQ(again.get("step"), std::nullopt);
  EXPECT_EQ(KeptFiles(dir_.path()).size(), 3u);
  EXPECT_EQ(kept.takeNew().size(), 2u);
  EXPECT_EQ(ReadFile(files.front()), "{\"step\": 2, trunc");
}

// The file is valid JSON, so the store itself sees no damage; only the code using the value can
// tell that it is odd, and it asks for the copy with keepCopyAside.
TEST_F(LocalStoreTest, ACopyOfTheFileReadIsKeptForAValueItsUserCouldNotRead) {
  WriteFile(mainPath(), R"({"record": "odd"})");
  rt::LocalStore store = open();
  const auto copy = store.keepCopyAside();
  ASSERT_TRUE(copy.has_value());
  store.set("record", "new");
  ASSERT_TRUE(store.flush());
  // The first flush leaves the odd record in the backup. Flushing again may push it out of there
  // too, and the copy must not depend on either file.
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(ReadFile(*copy), R"({"record": "odd"})");
  EXPECT_EQ(ParseFile(mainPath()), (json{{"record", "new"}}));
  EXPECT_EQ(rt::LocalStore(dir_.path(), "empty").keepCopyAside(), std::nullopt)
      << "a store read from no file has nothing to keep";
}

class LocalStoreOddFileTest : public LocalStoreTest,
                              public testing::WithParamInterface<testsupport::OddFile> {
 protected:
  TemporaryDirectory elsewhereDir_;
  // Must stay below elsewhereDir_, because members are initialised in the order they are declared.
  // The separate folder puts a link's target outside the store's own folder.
  fs::path elsewhere_ = elsewhereDir_.path() / "someone-elses.json";
};

// Under the store's own name: refused (a link is not followed), kept aside, and the store goes
// on from its backup and writes a file of its own.
TEST_P(LocalStoreOddFileTest, UnderTheStoresNameIsRefusedAndKeptAside) {
  testsupport::MakeOddFile(GetParam(), mainPath(), elsewhere_, R"({"step": 9})");
  WriteFile(backupPath(), R"({"step": 1})");
  std::optional<json> step;
  // This first open moves the odd file aside. The second open below then finds no main file and
  // reads the backup again, which adds no further kept file.
  ASSERT_TRUE(testsupport::FinishesWithoutWaiting([&] { step = open().get("step"); }, mainPath()));
  EXPECT_EQ(step, json(1));
  EXPECT_EQ(KeptFiles(dir_.path()).size(), 1u);
  rt::LocalStore store = open();
  store.set("step", 2);
  ASSERT_TRUE(store.flush());
  // symlink_status looks at the entry itself; plain status would follow a link and report its
  // target as a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mainPath())));
  EXPECT_EQ(ParseFile(mainPath()), (json{{"step", 2}}));
  if (GetParam() == testsupport::OddFile::LinkToFile) {
    EXPECT_EQ(ReadFile(elsewhere_), R"({"step": 9})");
  }
}

// Under the name of the write's temporary file: the write neither waits, nor writes through a
// link, nor gives up.
TEST_P(LocalStoreOddFileTest, UnderTheTemporaryNameDoesNotStopTheWrite) {
  // A folder cannot be cleared out of the way like the others: there the write is expected to
  // fail, which the named test covers.
  if (GetParam() == testsupport::OddFile::Folder) GTEST_SKIP() << "AFailedWriteKeepsTheOldFiles";
  const fs::path temporary = dir_.path() / "playerData.json.tmp";
  testsupport::MakeOddFile(GetParam(), temporary, elsewhere_, "not yours");
  rt::LocalStore store = open();
  store.set("step", 4);
  bool flushed = false;
  // The flush result is carried out through a variable so that finishing in time and succeeding
  // are checked apart.
  ASSERT_TRUE(testsupport::FinishesWithoutWaiting([&] { flushed = store.flush(); }, temporary));
  EXPECT_TRUE(flushed);
  EXPECT_EQ(ParseFile(mainPath()), (json{{"step", 4}}));
  if (GetParam() == testsupport::OddFile::LinkToFile) {
    EXPECT_EQ(ReadFile(elsewhere_), "not yours");
  }
}

INSTANTIATE_TEST_SUITE_P(Odd, LocalStoreOddFileTest, testing::ValuesIn(testsupport::AllOddFiles()),
                         [](const testing::TestParamInfo<testsupport::OddFile>& param) {
                           std::string name = testsupport::Describe(param.param);
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

// Neither "a" nor "b" exists yet, so flush has to create the whole chain of folders.
TEST_F(LocalStoreTest, CreatesTheFolderOnFirstWrite) {
  const fs::path nested = dir_.path() / "a" / "b";
  rt::LocalStore store(nested, "settings");
  store.set("x", 1);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(ParseFile(nested / "settings.json"), (json{{"x", 1}}));
}

// A regular file stands where a parent folder is needed, which stops even root. Flush reports this
// by returning false rather than throwing.
TEST_F(LocalStoreTest, AFolderThatCannotBeMadeGivesFalse) {
  const fs::path file = dir_.path() / "not-a-folder";
  WriteFile(file, "x");
  rt::LocalStore store(file / "data", "settings");
  store.set("x", 1);
  EXPECT_FALSE(store.flush());
}

TEST_F(LocalStoreTest, AFailedWriteKeepsTheOldFiles) {
  rt::LocalStore store = open();
  store.set("step", 1);
  ASSERT_TRUE(store.flush());
  store.set("step", 2);
  ASSERT_TRUE(store.flush());
  // A folder in the way of the temporary file makes the next write fail, root or not.
  fs::create_directory(dir_.path() / "playerData.json.tmp");
  store.set("step", 3);
  EXPECT_FALSE(store.flush());
  // The failure comes before either file is touched: had the backup been rotated first, it would
  // now hold step 2.
  EXPECT_EQ(ParseFile(mainPath()), (json{{"step", 2}}));
  EXPECT_EQ(ParseFile(backupPath()), (json{{"step", 1}}));
  // The store still holds what was set.
  EXPECT_EQ(store.get("step"), json(3));
}

TEST_F(LocalStoreTest, AReadOnlyFolderGivesFalse) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  rt::LocalStore store = open();
  // The store is opened while the folder is still writable, so only the flush meets the missing
  // write permission.
  fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  store.set("x", 1);
  EXPECT_FALSE(store.flush());
}

// nlohmann's dump throws on invalid UTF-8 by default, so the store has to write such text in
// another way. Only the type is checked, which leaves open what stands in for the bad byte.
TEST_F(LocalStoreTest, TextThatIsNotUtf8IsWrittenWithoutThrowing) {
  rt::LocalStore store = open();
  store.set("name", std::string("bad \xff byte"));
  ASSERT_TRUE(store.flush());
  const auto name = open().get("name");
  ASSERT_TRUE(name.has_value());
  EXPECT_TRUE(name->is_string());
}

TEST(LocalStoresTest, OpensEachStoreOnceByName) {
  TemporaryDirectory dir;
  WriteFile(dir.path() / "lastUsername.json", R"({"lastUser": "Mika"})");
  rt::LocalStores stores(dir.path());
  EXPECT_EQ(stores.directory(), dir.path());
  rt::LocalStore& user = stores.store("lastUsername");
  // Repeated calls must return the same object. Two stores on one file would each hold their own
  // values, and the later flush would drop the other's changes.
  EXPECT_EQ(&stores.store("lastUsername"), &user);
  EXPECT_EQ(user.get("lastUser"), json("Mika"));
  rt::LocalStore& tutorial = stores.store("hasFinishedTutorial");
  EXPECT_NE(&tutorial, &user);
  tutorial.set("hasFinishedTutorial", true);
  ASSERT_TRUE(tutorial.flush());
  EXPECT_EQ(ParseFile(dir.path() / "hasFinishedTutorial.json"),
            (json{{"hasFinishedTutorial", true}}));
}

}  // namespace
