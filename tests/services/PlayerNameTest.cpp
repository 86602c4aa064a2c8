/*
 * Checks how a typed name becomes the text the board shows, and the two UTF-8 helpers beside it.
 * Lengths count characters, not bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/PlayerName.h"

namespace services {
namespace {

struct NameCase {
  const char* what;
  std::string raw;
  std::string expected;
};

TEST(PlayerNameTest, CleansNamesToWhatTheBoardShows) {
  // The order of steps shows in "cut then trimmed": the first 16 characters end in a space, so 15
  // remain. In "characters not bytes", 18 two-byte letters are cut to 16, which is 32 bytes; a cut
  // at 16 bytes would keep only 8.
  const NameCase cases[] = {
      {"plain", "Kiri", "Kiri"},
      {"trimmed", "   Kiri  ", "Kiri"},
      {"empty", "", "Anonymous"},
      {"only spaces", "      ", "Anonymous"},
      {"only control characters", "\t\n\r\x01\x7f", "Anonymous"},
      {"control characters removed", "Ki\x1bri\n", "Kiri"},
      {"C1 control removed", "Ki\xc2\x85ri", "Kiri"},
      {"invalid bytes dropped", "Ki\xff\xferi", "Kiri"},
      {"overlong form dropped",
       "A\xc0\xaf"
       "B",
       "AB"},
      {"cut at 16", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
      {"cut then trimmed", "ABCDEFGHIJKLMNO QRS", "ABCDEFGHIJKLMNO"},
      {"characters not bytes",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"sql text kept as text", "'); DROP TABLE", "'); DROP TABLE"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(CleanPlayerName(c.raw), c.expected) << c.what;
  }
}

TEST(PlayerNameTest, HugeNameIsCutQuickly) {
  const std::string huge(10 * 1024, 'x');
  const std::string clean = CleanPlayerName(huge);
  EXPECT_EQ(clean, std::string(kMaxPlayerNameLength, 'x'));
}

TEST(PlayerNameTest, PopLastCharacterRemovesAWholeCharacter) {
  std::string text = "a\xc3\xa9";
  // Takes both bytes of the accented letter; removing one would leave invalid UTF-8.
  PopLastCharacter(text);
  EXPECT_EQ(text, "a");
  PopLastCharacter(text);
  EXPECT_EQ(text, "");
  // An empty text is allowed and stays empty.
  PopLastCharacter(text);
  EXPECT_EQ(text, "");
  // Characters of one, two and three bytes: six bytes, counted as 3.
  EXPECT_EQ(Utf8Length("a\xc3\xa9\xe2\x82\xac"), 3u);
}

}  // namespace
}  // namespace services
