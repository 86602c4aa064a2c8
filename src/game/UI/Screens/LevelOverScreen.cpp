/*
 * Shows the day's pets and results from the copy that DayRecord gives. The constructor freezes the
 * token clips, UpdatePetLevelDisplay sets labels and tokens to the unowned state and then
 * overwrites those of the pets in the copy, and FillResultLabels writes the numbers. A subclass
 * must count the level score before it calls FillResultLabels, as nothing here does so. With no
 * copy the pets stay unowned and the result labels keep their text.
 */
#include "game/UI/Screens/LevelOverScreen.h"

#include <string>
#include <utility>

#include "game/Animation/ClipResource.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "runtime/display/Clip.h"

namespace game {
namespace {

// The pets in the order the screen lists them; each kind's children are "<kind>level" and
// "<kind>token".
constexpr const char* kPetKinds[] = {Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE, Pet::PETTYPE_FROG,
                                     Pet::PETTYPE_FISH};

std::string LevelLabelOf(const std::string& kind) {
  return kind + "level";
}
std::string TokenOf(const std::string& kind) {
  return kind + "token";
}

}  // namespace

LevelOverScreen::LevelOverScreen(std::shared_ptr<const rt::Timeline> timeline)
    : InterstitialScreen(std::move(timeline)) {
  // A token only ever shows the frame it is told to, never plays through its looks.
  for (const char* kind : kPetKinds) {
    auto token = findDescendantByName(TokenOf(kind));
    if (auto* clip = dynamic_cast<ClipResource*>(token.get())) clip->shouldAutoPlay = false;
    if (auto* clip = dynamic_cast<rt::Clip*>(token.get())) clip->stop();
  }
}

LevelOverScreen::~LevelOverScreen() = default;

void LevelOverScreen::UpdatePetLevelDisplay() {
  for (const char* kind : kPetKinds) {
    // Resetting first matters when the screen is shown again: a pet missing from the new copy
    // would otherwise keep its old level.
    SetLabelText(LevelLabelOf(kind), "-");
    auto token = findDescendantByName(TokenOf(kind));
    if (auto* clip = dynamic_cast<rt::Clip*>(token.get())) {
      clip->gotoAndStop(static_cast<int>(Pet::PET_TOKEN_UNOWNED_FRAME));
    }
  }
  const PlayerData* record = DayRecord();
  if (record == nullptr) return;
  for (const auto& [kind, pet] : record->petInventory) {
    if (!pet) continue;
    // Level 0 reads as a dash and level 3 as "3"; the token frame below is set either way.
    SetLabelText(LevelLabelOf(kind), pet->petLevel == 0 ? "-" : std::to_string(pet->petLevel));
    auto token = findDescendantByName(TokenOf(kind));
    if (auto* clip = dynamic_cast<rt::Clip*>(token.get())) {
      clip->gotoAndStop(static_cast<int>(record->getPetTokenFrame(kind)));
    }
  }
}

void LevelOverScreen::FillResultLabels() {
  const PlayerData* record = DayRecord();
  if (record == nullptr) return;
  SetLabelText(LABEL_GOLD_EARNED, std::to_string(record->GetCurrentLevelCoins()));
  SetLabelText(LABEL_PET_LEVEL_SUM, std::to_string(record->GetCurrentLevelPetLevelSum()));
  SetLabelText(LABEL_BOSS_KILLS, std::to_string(record->GetCurrentLevelBossKills()));
  SetLabelText(LABEL_LEVEL_SCORE, std::to_string(record->GetCurrentLevelScore()));
  SetLabelText(LABEL_TOTAL_SCORE, std::to_string(record->GetTotalScore()));
}

void LevelOverScreen::onSubmitAndQuitButtonClick() {
  // A missing copy is passed on as null and submitted as a score of 0.
  SubmitScoreAndQuit(DayRecord());
}

}  // namespace game
