/*
 * Defines the host interface's virtual destructor, its one member with a body.
 */
#include "game/Entities/Cookies/CookieHost.h"

namespace game {

CookieHost::~CookieHost() = default;

}  // namespace game
