/*
 * Checks a weighted random draw: an item holds a number of tickets and its chance is its tickets
 * over the total. Most of the tests start from one small list of prizes, change its tickets and
 * then compare either the exact counts or the shares measured over many draws. The draws come from
 * the environment's random generator, so they can be repeated from its seed. Items are compared
 * with their own equality, which for shared pointers means the same object.
 */
#include "game/Utils/RaffleList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "GameTestSupport.h"

namespace game {
namespace {

class RaffleListTest : public gametest::GameTest {
 protected:
  // How often each item comes out of `draws` draws.
  template <class Item>
  std::map<Item, double> Shares(const RaffleList<Item>& list, int draws) {
    // An item that is never drawn gets no entry, so count() can tell "never came out" from "came
    // out rarely".
    std::map<Item, double> counts;
    for (int i = 0; i < draws; ++i) {
      auto item = list.GetRandomItem();
      EXPECT_TRUE(item.has_value());
      // Each draw adds 1/draws, so the shares add up to 1 when every draw gives an item.
      if (item) counts[*item] += 1.0 / draws;
    }
    return counts;
  }

  static RaffleList<std::string> Prizes() {
    RaffleList<std::string> list;
    list.AddItem("coin", 2);
    list.AddItem("stick", 3);
    // Added without a count, which gives one ticket: 2 + 3 + 1 = 6 in all.
    list.AddItem("pet");
    return list;
  }

  static constexpr int kDraws = 12000;
  // With 12000 draws the standard deviation of a share of 0.5 is about 0.0046, so 0.02 leaves more
  // than four of them on either side.
  static constexpr double kTolerance = 0.02;
};

TEST_F(RaffleListTest, EachItemComesOutInProportionToItsTickets) {
  const auto list = Prizes();
  EXPECT_EQ(list.GetTotalTickets(), 6u);
  EXPECT_EQ(list.GetNumberOfTickets("stick"), 3u);
  EXPECT_EQ(list.GetNumberOfTickets("unknown"), 0u);
  auto shares = Shares(list, kDraws);
  EXPECT_NEAR(shares["stick"], 0.5, kTolerance);
  EXPECT_NEAR(shares["coin"], 2.0 / 6, kTolerance);
  EXPECT_NEAR(shares["pet"], 1.0 / 6, kTolerance);
}

TEST_F(RaffleListTest, AnEmptyListDrawsNothing) {
  RaffleList<std::string> list;
  EXPECT_FALSE(list.GetRandomItem().has_value());
  list.AddItem("coin");
  list.RemoveItem("coin");
  EXPECT_FALSE(list.GetRandomItem().has_value());
}

struct AddCase {
  int tickets;
  uint32_t held;
};

TEST_F(RaffleListTest, AnItemAlwaysGetsAtLeastOneTicket) {
  // Zero and negative counts are raised to one ticket instead of being refused.
  const AddCase cases[] = {{0, 1}, {-4, 1}, {1, 1}, {5, 5}};
  for (const AddCase& c : cases) {
    RaffleList<std::string> list;
    list.AddItem("x", c.tickets);
    EXPECT_EQ(list.GetNumberOfTickets("x"), c.held) << c.tickets;
    EXPECT_EQ(list.GetTotalTickets(), c.held);
  }
  RaffleList<std::string> list;
  list.AddItem("x", 2);
  // Adding an item again adds to its tickets, 2 + 3 = 5, and does not replace them.
  list.AddItem("x", 3);
  EXPECT_EQ(list.GetNumberOfTickets("x"), 5u);
}

struct RemoveCase {
  const char* name;
  std::string item;
  uint32_t n;
  uint32_t coinLeft, stickLeft, petLeft;
};

TEST_F(RaffleListTest, RemovingTicketsLeavesTheOtherItemsAlone) {
  const RemoveCase cases[] = {
      {"one of three", "stick", 1, 2, 2, 1},    {"two of three", "stick", 2, 2, 1, 1},
      {"as many as held", "stick", 3, 2, 0, 1}, {"more than held", "coin", 9, 0, 3, 1},
      {"unknown item", "cookie", 1, 2, 3, 1},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = Prizes();
    list.RemoveTickets(c.item, c.n);
    EXPECT_EQ(list.GetNumberOfTickets("coin"), c.coinLeft);
    EXPECT_EQ(list.GetNumberOfTickets("stick"), c.stickLeft);
    EXPECT_EQ(list.GetNumberOfTickets("pet"), c.petLeft);
    EXPECT_EQ(list.GetTotalTickets(), c.coinLeft + c.stickLeft + c.petLeft);
  }
}

TEST_F(RaffleListTest, ChancesFollowTheTicketsLeft) {
  auto list = Prizes();
  list.RemoveTickets("stick", 1);  // coin 2, stick 2, pet 1
  auto shares = Shares(list, kDraws);
  EXPECT_NEAR(shares["coin"], 0.4, kTolerance);
  EXPECT_NEAR(shares["stick"], 0.4, kTolerance);
  EXPECT_NEAR(shares["pet"], 0.2, kTolerance);

  list.RemoveItem("coin");
  // The new map replaces the old one whole, so the entry for "coin" read above cannot linger and
  // upset the count() check.
  shares = Shares(list, kDraws);
  EXPECT_EQ(shares.count("coin"), 0u);
  EXPECT_NEAR(shares["stick"], 2.0 / 3, kTolerance);
}

TEST_F(RaffleListTest, ObjectsAreToldApartByIdentity) {
  struct Anim {
    int frames;
  };
  auto first = std::make_shared<Anim>(Anim{4});
  // Same contents as the first but a separate object, so its ticket must not be merged with the
  // other three.
  auto twin = std::make_shared<Anim>(Anim{4});
  RaffleList<std::shared_ptr<Anim>> list;
  list.AddItem(first, 3);
  list.AddItem(twin);
  EXPECT_EQ(list.GetNumberOfTickets(first), 3u);
  EXPECT_EQ(list.GetNumberOfTickets(twin), 1u);
  list.RemoveItem(twin);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(list.GetRandomItem(), first);
}

TEST_F(RaffleListTest, TheSameSeedGivesTheSameDraws) {
  const auto list = Prizes();
  std::string firstRun;
  for (int i = 0; i < 40; ++i) firstRun += *list.GetRandomItem() + " ";
  // Rewinds the generator to its start. The two runs match only if nothing has drawn from it
  // before the first run.
  env.random.reseed(env.random.seed());
  std::string secondRun;
  for (int i = 0; i < 40; ++i) secondRun += *list.GetRandomItem() + " ";
  EXPECT_EQ(firstRun, secondRun);
}

}  // namespace
}  // namespace game
