#include "game/Entities/Pets/PetHost.h"

namespace game {

PetHost::~PetHost() = default;

}  // namespace game
