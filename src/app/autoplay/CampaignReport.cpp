/*
 * Keeps the finished days in the order they were added and turns them into text. Print writes a
 * line for each day and then adds up the whole list. Nothing is totalled in advance, so the sums
 * follow whatever Add has stored.
 */
#include "app/autoplay/CampaignReport.h"

#include <iomanip>
#include <sstream>

namespace app::autoplay {
namespace {

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

uint64_t CampaignReport::SumOfDayScores() const {
  uint64_t sum = 0;
  for (const auto& day : days_) {
    // A lost day can be replayed and is recorded again, so only the won try adds its score.
    if (day.won) sum += day.results.score;
  }
  return sum;
}

uint64_t CampaignReport::Frames() const {
  uint64_t frames = 0;
  for (const auto& day : days_) frames += day.frames;
  return frames;
}

std::string CampaignReport::Line(const Day& day) {
  std::ostringstream line;
  // Padded so the columns line up: day 3 won in 4 waves starts "day  3  won   4 waves".
  line << "day " << std::setw(2) << day.day << (day.won ? "  won " : "  lost") << "  "
       << Plural(static_cast<uint64_t>(day.waves), "wave", "waves") << ", "
       << Plural(day.results.bugsCaught, "bug caught", "bugs caught") << ", "
       << Plural(day.results.bossesKilled, "boss killed", "bosses killed") << ", "
       << Plural(day.results.coins, "coin earned", "coins earned") << ", score "
       << day.results.score << ", " << Plural(day.results.petsAlive, "pet alive", "pets alive")
       << ", " << Plural(day.frames, "frame", "frames");
  return line.str();
}

void CampaignReport::Print(std::ostream& out) const {
  uint32_t won = 0;
  for (const auto& day : days_) {
    out << Line(day) << '\n';
    if (day.won) ++won;
  }
  out << "total score " << SumOfDayScores() << " over " << Plural(won, "day", "days") << " won, "
      << Plural(Frames(), "frame", "frames") << " of play\n";
}

}  // namespace app::autoplay
