/*
 * Checks the client's side of the online board without needing an answer from a server: which
 * addresses give a board at all, how names are cut before sending, and how a sent score is listed
 * meanwhile.
 */
#include <gtest/gtest.h>

#include "services/orvel/OnlineScoreBoard.h"

namespace services {
namespace {

TEST(OnlineScoreBoard, IsMadeOnlyForAnAddressTheClientMayUse) {
  const std::string game = "3f9c2a71-5b8e-4d06-a1c4-e72d90b6f358";
  EXPECT_EQ(OnlineScoreBoard::ForSetting("", game, {}), nullptr) << "no server set";
  EXPECT_EQ(OnlineScoreBoard::ForSetting("ftp://scores.example", game, {}), nullptr);
  EXPECT_EQ(OnlineScoreBoard::ForSetting("http://scores.example", game, {}), nullptr)
      << "plain http only on this machine";
  EXPECT_NE(OnlineScoreBoard::ForSetting("http://127.0.0.1:8080", game, {}), nullptr);
  EXPECT_NE(OnlineScoreBoard::ForSetting("https://scores.example/vandrelle", game, {}), nullptr);
}

TEST(OnlineScoreBoard, NamesAreCutToWhatTheServerTakes) {
  EXPECT_EQ(OnlineScoreBoard::ServerName("Mei-Lin"), "Mei-Lin");
  // Both bytes of the accented letter go, while the space inside the name stays.
  EXPECT_EQ(OnlineScoreBoard::ServerName("caf\xC3\xA9 ninja"), "caf ninja");
  // The signs <, > and / are dropped and the outer spaces trimmed, which leaves b, x and b.
  EXPECT_EQ(OnlineScoreBoard::ServerName("  <b>x</b>  "), "bxb");
  EXPECT_EQ(OnlineScoreBoard::ServerName(std::string(30, 'a')), std::string(24, 'a'));
  // Nothing is left, and the result stays empty rather than becoming a default name.
  EXPECT_EQ(OnlineScoreBoard::ServerName("\xE2\x80\xAE"), "");
}

TEST(OnlineScoreBoard, AScoreSentIsShownAsSendingUntilAnswered) {
  auto board = OnlineScoreBoard::ForSetting("http://127.0.0.1:9", "g", {});
  ASSERT_NE(board, nullptr);
  const uint64_t before = board->revision();
  board->submit("Ada", 120, "{}");
  EXPECT_GT(board->revision(), before);
  ASSERT_EQ(board->entries().size(), 1u);
  EXPECT_EQ(board->entries()[0].state, "sending");
  EXPECT_TRUE(board->entries()[0].own);
  EXPECT_TRUE(board->waiting());
  for (std::size_t i = 0; i < OnlineScoreBoard::kMaxOwn + 3; ++i) board->submit("B", 1, "{}");
  // With Ada's, kMaxOwn + 4 scores were sent, but only kMaxOwn are listed.
  EXPECT_EQ(board->entries().size(), OnlineScoreBoard::kMaxOwn) << "the own list is bounded";
}

}  // namespace
}  // namespace services
