/*
 * Loads asset folders that contain faults and checks that each fault ends up in the library's
 * problem list while the entries beside it stay usable. The fixture tests load the broken fixture
 * folder afresh for each test, then compare problems, log lines, child names and timelines. The
 * other tests point a library at a temporary folder they fill themselves, or at a path that does
 * not exist. In all of them loadAll() has to run before anything is asked of the library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Timeline.h"
#include "runtime/platform/DebugLog.h"

namespace rt {
namespace {

// The broken fixtures: every fault a manifest can have, next to entries that are fine.
class BrokenAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = std::make_unique<AssetLibrary>(
        std::string(VANDRELLE_FIXTURES_DIR) + "/assets/broken", registry_, log_);
    library_->loadAll();
  }

  // The problems of one entry of one file whose message says `words`.
  int count(const std::string& file, const std::string& entry, const std::string& words) const {
    // File and entry must match exactly, while the message only has to contain the words. An empty
    // entry matches a problem that concerns a whole file, such as malformed JSON.
    const auto& all = library_->problems();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& p) {
      return p.file == file && p.entry == entry && p.message.find(words) != std::string::npos;
    }));
  }

  std::vector<std::string> childNames(const std::string& className) const {
    std::vector<std::string> names;
    auto clip = library_->createAs<Clip>(className);
    // The marker keeps a clip that could not be created apart from one that was created without
    // children, which gives an empty list.
    if (!clip) return {"(none)"};
    for (const auto& c : clip->children()) names.push_back(c->name());
    return names;
  }

  // Members are destroyed in reverse order, so library_ must stay last: it goes first, while the
  // registry and the log it was given still exist.
  ClassRegistry registry_;
  DebugLog log_;
  std::unique_ptr<AssetLibrary> library_;
};

TEST_F(BrokenAssets, EachFaultIsAProblemNamingFileAndEntry) {
  struct Case {
    const char* file;
    const char* entry;
    const char* words;
  };
  // One row stands for one problem. Two faults of the same entry, as in Broken_UnknownKind and
  // Broken_Wave, need words that tell them apart, because each row must match exactly once.
  const Case table[] = {
      {"clips/missing.json", "Broken_MissingId", "has no element with id 'nope'"},
      {"clips/missing.json", "Broken_MissingFile", "art/nofile.svg is missing"},
      {"clips/missing.json", "Broken_MissingSub", "no clip or screen 'Nowhere_Clip'"},
      {"clips/types.json", "Broken_WrongType", "'frames' must be a whole number"},
      {"clips/types.json", "Broken_KeyType", "key 2: 'x' must be a number, not string"},
      {"clips/types.json", "Broken_BadFrame", "frame 9 is outside 1..4"},
      {"clips/types.json", "Broken_UnknownKind", "unknown key 'sprite'"},
      {"clips/types.json", "Broken_UnknownKind", "says none of part"},
      {"clips/cycles.json", "Loop_Self", "would contain itself (Loop_Self -> Loop_Self)"},
      {"clips/cycles.json", "Loop_B", "would contain itself (Loop_A -> Loop_B -> Loop_A)"},
      {"clips/cycles.json", "Loop_Button", "would contain itself"},
      {"clips/malformed.json", "", "malformed JSON"},
      {"clips/outside.json", "Broken_AbsolutePart", "of a file inside the art folder"},
      {"clips/outside.json", "Broken_UpPart", "of a file inside the art folder"},
      {"clips/outside.json", "Broken_UpAndDownPart", "of a file inside the art folder"},
      {"screens/dupes.json", "Good_Survivor", "already defined in clips/types.json"},
      {"sounds/sounds.json", "Broken_Wave", "'wave' must be one of"},
      {"sounds/sounds.json", "Broken_Wave", "no voice or track that sounds"},
  };
  for (const Case& c : table) {
    EXPECT_EQ(count(c.file, c.entry, c.words), 1)
        << "expected a problem in " << c.file << " [" << c.entry << "]: " << c.words;
  }
  // Each row has matched one problem, so equal sizes mean that nothing unexpected was reported. A
  // new fault in the fixtures therefore needs a new row.
  EXPECT_EQ(library_->problems().size(), std::size(table));
  for (const auto& p : library_->problems()) {
    // The log line is rebuilt from the problem's fields. Without an entry the brackets go too, so
    // a malformed file reads "assets: clips/malformed.json: " and then the message.
    const std::string line =
        "assets: " + p.file + (p.entry.empty() ? "" : " [" + p.entry + "]") + ": " + p.message;
    const auto& lines = log_.recentLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST_F(BrokenAssets, TheGoodPartsStillLoad) {
  EXPECT_TRUE(library_->loaded());
  // Broken layers are left out; the rest of the entry is there.
  EXPECT_EQ(childNames("Broken_MissingId"), std::vector<std::string>{"ok"});
  EXPECT_EQ(childNames("Broken_MissingFile"), std::vector<std::string>{"ok"});
  EXPECT_EQ(childNames("Broken_MissingSub"), std::vector<std::string>{"ok"});
  EXPECT_EQ(childNames("Broken_UnknownKind"), std::vector<std::string>{"ok"});
  EXPECT_EQ(childNames("Loop_Self"), std::vector<std::string>{"ok"});
  // The empty list, not "(none)", shows that the clip itself is still created after its circle is
  // cut.
  EXPECT_EQ(childNames("Loop_Button"), std::vector<std::string>{});
  // A part outside the art folder is refused; the rest of its entry is there.
  for (const char* outside : {"Broken_AbsolutePart", "Broken_UpPart", "Broken_UpAndDownPart"}) {
    EXPECT_EQ(childNames(outside), std::vector<std::string>{"ok"}) << outside;
  }
  // The circle is cut once: A still holds B, B no longer holds A.
  EXPECT_EQ(childNames("Loop_A"), std::vector<std::string>{"b"});
  EXPECT_EQ(childNames("Loop_B"), std::vector<std::string>{"ok"});
  // A broken entry is left out; the other entries of its file are there.
  EXPECT_FALSE(library_->hasClass("Broken_WrongType"));
  EXPECT_FALSE(library_->hasClass("Broken_Malformed"));
  // The name is defined twice, and the problem is charged to screens/dupes.json. The knob and the
  // three frames are what the class must hold after that clash.
  EXPECT_EQ(childNames("Good_Survivor"), std::vector<std::string>{"knob"});
  EXPECT_EQ(library_->timeline("Good_Survivor")->totalFrames, 3);
  EXPECT_FALSE(library_->hasSound("Broken_Wave"));
  EXPECT_TRUE(library_->hasSound("Good_Beep"));
}

TEST_F(BrokenAssets, BrokenKeysAreSkippedAndTheLayerPlaysOn) {
  auto slid = library_->timeline("Broken_KeyType");
  ASSERT_NE(slid, nullptr);
  ASSERT_EQ(slid->layers.size(), 1u);
  // The key on frame 2 is gone, so frames 1..4 run straight from 0 to 30.
  EXPECT_DOUBLE_EQ(slid->layers[0].frames[1].x, 10);
  auto late = library_->timeline("Broken_BadFrame");
  ASSERT_NE(late, nullptr);
  // Index 3 is frame 4, the last of 1..4. The key on frame 9 is reported, and the layer still has
  // its value here.
  EXPECT_DOUBLE_EQ(late->layers[0].frames[3].y, 5);
}

TEST(AssetLibraryFolder, AChainOfFortyThousandSubClipsLinksAndItsEndCircleIsCut) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "vandrelle-chain-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place, so the string must be mutable and dir may
  // only be taken from it afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::create_directories(dir / "clips");
  constexpr int kLength = 40000;
  {
    // C0 holds C1, which holds C2, ... and the last two hold each other.
    std::ofstream out(dir / "clips" / "chain.json");
    out << "{";
    for (int i = 0; i < kLength; ++i) {
      // The last clip points backwards: for i = 39999 next is 39998, which makes the circle C39998
      // -> C39999 -> C39998 at the far end of the chain.
      const int next = i + 1 < kLength ? i + 1 : i - 1;
      out << (i == 0 ? "" : ",") << "\"C" << i << "\": {\"frames\": 1, \"layers\": [{\"name\": "
          << "\"n\", \"clip\": \"C" << next << "\"}]}";
    }
    // The stream closes at the end of this block, so the whole manifest is on disk before the
    // library reads it.
    out << "}";
  }
  ClassRegistry registry;
  DebugLog log;
  AssetLibrary library(dir, registry, log);
  library.loadAll();
  // Removing the folder before the assertions leaves nothing behind when one of them ends the test
  // early; the checks below need only what was loaded.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(library.problems().size(), 1u);
  const std::string last = "C" + std::to_string(kLength - 1);
  const std::string before = "C" + std::to_string(kLength - 2);
  // The blame falls on the clip whose link closes the circle, and the message lists just the
  // circle, not the long way from C0 to it.
  EXPECT_EQ(library.problems()[0].entry, last);
  EXPECT_NE(library.problems()[0].message.find("would contain itself (" + before + " -> " + last +
                                               " -> " + before + ")"),
            std::string::npos)
      << library.problems()[0].message;
  EXPECT_TRUE(library.hasClass("C0"));
}

TEST(AssetLibraryFolder, AMissingFolderIsAProblemNotACrash) {
  ClassRegistry registry;
  DebugLog log;
  AssetLibrary library("/nonexistent/vandrelle/assets", registry, log);
  library.loadAll();
  // Loading still counts as finished, and the byte counts below must agree, so a caller waiting
  // for either one is not left hanging.
  EXPECT_TRUE(library.loaded());
  ASSERT_EQ(library.problems().size(), 1u);
  EXPECT_NE(library.problems()[0].message.find("no assets folder"), std::string::npos);
  EXPECT_EQ(library.create("Anything"), nullptr);
  EXPECT_EQ(library.bytesLoaded(), library.bytesTotal());
}

// The art is read on other threads while the manifests are: an entry gets the part it names, an
// unreadable file is the same problem as before, and what reading it wrote to the debug log is
// written there once, before the problem it led to.
TEST(AssetLibraryFolder, ArtReadBesideTheManifestsGivesThePartsAndTheirProblems) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vandrelle-art-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::create_directories(dir / "clips");
  std::filesystem::create_directories(dir / "art" / "deep");
  std::filesystem::copy_file(
      std::string(VANDRELLE_FIXTURES_DIR) + "/assets/good/art/bugs/parts.svg",
      dir / "art" / "deep" / "parts.svg");
  // No entry names this copy. The single problem expected below shows that unused art raises none.
  std::filesystem::copy_file(dir / "art" / "deep" / "parts.svg", dir / "art" / "unnamed.svg");
  // The text stops inside a tag, so it cannot be parsed. The temporary stream closes at the end of
  // the statement.
  std::ofstream(dir / "art" / "torn.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"><g";
  std::ofstream(dir / "clips" / "c.json") << R"({
    "Art_Good": { "frames": 1, "layers": [ { "name": "body", "part": "deep/parts.svg#body" } ] },
    "Art_Torn": { "frames": 1, "layers": [ { "name": "t", "part": "torn.svg#t" },
                                           { "name": "ok", "part": "deep/parts.svg#knob" } ] }
  })";
  ClassRegistry registry;
  DebugLog log;
  {
    // The inner block ends the library's life before the log is examined; the log is declared
    // outside and outlives it.
    AssetLibrary library(dir, registry, log);
    library.loadAll();
    auto good = library.createAs<Clip>("Art_Good");
    ASSERT_NE(good, nullptr);
    ASSERT_EQ(good->children().size(), 1u);
    EXPECT_GT(good->children()[0]->width(), 0) << "the part was found in the file read meanwhile";
    auto torn = library.createAs<Clip>("Art_Torn");
    ASSERT_NE(torn, nullptr);
    // Only the layer that names the torn file is dropped; the one after it in the same entry
    // remains.
    ASSERT_EQ(torn->children().size(), 1u);
    EXPECT_EQ(torn->children()[0]->name(), "ok");
    ASSERT_EQ(library.problems().size(), 1u);
    EXPECT_NE(
        library.problems()[0].message.find("art/torn.svg is missing or is not a readable SVG"),
        std::string::npos);
  }
  const auto& lines = log.recentLines();
  const auto read = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("svg: cannot read") != std::string::npos &&
           line.find("torn.svg") != std::string::npos;
  });
  ASSERT_NE(read, lines.end()) << "the reader's log line reached the library's log";
  // The count takes in every file's read failure, so a second report of torn.svg or a failure of
  // another file would both break it.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("svg: cannot read") != std::string::npos;
                          }),
            1);
  const auto problem = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    return line.rfind("assets: clips/c.json [Art_Torn]", 0) == 0;
  });
  ASSERT_NE(problem, lines.end());
  // Both iterators come from the same list, so the smaller one is the line written earlier.
  EXPECT_LT(read, problem);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rt
