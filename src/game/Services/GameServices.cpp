/*
 * Gives every caller the same service table, made on first use.
 */
#include "game/Services/GameServices.h"

namespace game {

GameServices& GameServices::Current() {
  static GameServices services;
  return services;
}

}  // namespace game
