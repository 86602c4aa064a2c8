#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay/GameView.h"

namespace app::autoplay {

// The campaign as the player played it: a line for every day it finished, won or lost, and the
// total of the days won.
class CampaignReport {
 public:
  struct Day {
    uint32_t day = 0;  // from 1
    bool won = false;
    int32_t waves = 0;
    DayResults results;
    uint64_t frames = 0;
  };

  void Add(const Day& day) { days_.push_back(day); }
  void SetFinalTotal(uint32_t total) { finalTotal_ = total; }

  [[nodiscard]] const std::vector<Day>& Days() const { return days_; }
  // The sum of the scores of the days won.
  [[nodiscard]] uint64_t SumOfDayScores() const;
  [[nodiscard]] uint32_t FinalTotal() const { return finalTotal_; }
  [[nodiscard]] uint64_t Frames() const;

  // One line a day, then the total.
  void Print(std::ostream& out) const;
  [[nodiscard]] static std::string Line(const Day& day);

 private:
  std::vector<Day> days_;
  uint32_t finalTotal_ = 0;
};

}  // namespace app::autoplay
