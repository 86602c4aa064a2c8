/*
 * Settles which special stick a fortune cookie holds and pays it into the player's record. A
 * cookie without a given kind draws one on entering the breaking state, and that one stored kind
 * then selects the clip, the sound and the payout, so what the player sees matches what is
 * received.
 */
#include "game/Entities/Cookies/StickCookie.h"

#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

// Every fortune breaking clip has at least this many frames: the sticks come out on it.
constexpr uint32_t kPayoutFrame = 10;

}  // namespace

StickCookie::StickCookie(const std::string& stickType, uint32_t stickQty)
    : StickType(stickType), StickQty(stickQty) {
  cookieType = COOKIETYPE_STICK;
  // doBreaking tests for payout before it tests for the clip's end, so a breaking clip of exactly
  // 10 frames still pays on its last frame and is removed on a later tick.
  applyOnFrame = kPayoutFrame;
  MakeClip(STATE_FALLING, "Cookie_Fortune_Falling");
  MakeClip(STATE_ONTABLE, "Cookie_Fortune_OnTable");
  SetUpKind(LargeScale);
}

const char* StickCookie::BreakingClipFor(const std::string& stickType) {
  if (stickType == ChopStick::STICKTYPE_SHOCKSTICK) return "Cookie_Fortune_Breaking_Shocksticks";
  if (stickType == ChopStick::STICKTYPE_BOOMSTICK) return "Cookie_Fortune_Breaking_Boomsticks";
  if (stickType == ChopStick::STICKTYPE_STICKYSTICK) return "Cookie_Fortune_Breaking_Stickysticks";
  if (stickType == ChopStick::STICKTYPE_DIMMAKSTICK) return "Cookie_Fortune_Breaking_Dimmak";
  return "Cookie_Fortune_Breaking";
}

const char* StickCookie::BreakingSoundFor(const std::string& stickType) {
  if (stickType == ChopStick::STICKTYPE_SHOCKSTICK) return Vandrelle::SOUND_STICK_SHOCKSTICK_HIT;
  if (stickType == ChopStick::STICKTYPE_BOOMSTICK) return Vandrelle::SOUND_STICK_BOOMSTICK_HIT;
  if (stickType == ChopStick::STICKTYPE_STICKYSTICK) return Vandrelle::SOUND_STICK_STICKYSTICK_HIT;
  if (stickType == ChopStick::STICKTYPE_DIMMAKSTICK) return Vandrelle::SOUND_STICK_DIMMAKSTICK_HIT;
  return "";
}

void StickCookie::SetState(const std::string& state) {
  if (state == STATE_BREAKING) {
    // The draw is stored, so entering this state again would keep the same stick.
    if (StickType.empty()) StickType = stickTypes().GetRandomItem().value_or("");
    // This must follow the draw, since both lookups read StickType, and must precede the base
    // SetState, which shows whatever clip the map holds for the state.
    MakeClip(STATE_BREAKING, BreakingClipFor(StickType), BreakingSoundFor(StickType));
    PrepAnimations(LargeScale);
  }
  Cookie::SetState(state);
}

std::shared_ptr<Pet> StickCookie::PayInto(PlayerData& data) {
  // Sticks have no figure to put on the table, so the host gets nullptr.
  data.addStickType(StickType, 1, StickQty);
  return nullptr;
}

}  // namespace game
