/*
 * Holds the out-of-line definition of the host interface's virtual destructor.
 */
#include "game/Entities/Chopsticks/StickHost.h"

namespace game {

StickHost::~StickHost() = default;

}  // namespace game
