#pragma once

namespace game {

// The game controller. Its statics (keys, registries) are reached from everywhere in the game.
class Vandrelle {
 public:
  // ---------------------------------------------------------------------------------------------
  // Sound keys. Code always names a sound by its constant; the texts are the registry's keys and
  // must stay exactly as they are ("stickystikhumhigh", and the dim mak hums whose texts read the
  // reverse of their constants, included).
  // ---------------------------------------------------------------------------------------------

  // Screens and music.
  static constexpr const char* SOUND_SPLASH_SCREEN = "splashscreensound";
  static constexpr const char* SOUND_LEVEL_MUSIC = "levelmusic";
  static constexpr const char* SOUND_SHOP_MUSIC = "shopmusic";
  static constexpr const char* SOUND_MAIN_MENU_MUSIC = "mainmenumusic";

  // Bugs.
  static constexpr const char* SOUND_BUG_LADYBUG_BUZZ = "ladybugbuzz";
  static constexpr const char* SOUND_BUG_BEE_BUZZ = "beebuzz";
  static constexpr const char* SOUND_BUG_FLY_BUZZ = "flybuzz";
  static constexpr const char* SOUND_BUG_FIREFLY_BUZZ = "fireflybuzz";
  static constexpr const char* SOUND_BUG_COCKROACH_BUZZ = "cockroachbuzz";
  static constexpr const char* SOUND_BUG_DRAGONFLY_BUZZ = "dragonflybuzz";
  static constexpr const char* SOUND_BUG_DRAGONFLY_MOVE = "dragonflymove";
  static constexpr const char* SOUND_BUG_GOLDENCRICKET_BUZZ = "goldencricketbuzz";
  static constexpr const char* SOUND_BUG_GOLDENCRICKET_MOVE = "goldencricketmove";
  static constexpr const char* SOUND_BUG_BOUNCE = "bugbounce";
  static constexpr const char* SOUND_BUG_BOSS_DEATH = "bossdeath";

  // Cookies and the table.
  static constexpr const char* SOUND_COOKIE_BOUNCE = "cookiebounce";
  static constexpr const char* SOUND_COOKIE_BREAK = "cookiebreak";
  static constexpr const char* SOUND_COOKIE_COINS = "cookiecoins";
  static constexpr const char* SOUND_TABLE_STRIKE = "tablestrike";

  // Pets. The frog's idle key is never registered, so the idle frog is silent.
  static constexpr const char* SOUND_PET_TURTLE_MOVE = "turtlemove";
  static constexpr const char* SOUND_PET_TURTLE_EAT = "turtleeat";
  static constexpr const char* SOUND_PET_MANTIS_MOVE = "mantismove";
  static constexpr const char* SOUND_PET_MANTIS_EAT = "mantiseat";
  static constexpr const char* SOUND_PET_FROG_MOVE = "frogmove";
  static constexpr const char* SOUND_PET_FROG_IDLE = "frogidle";
  static constexpr const char* SOUND_PET_FROG_EAT = "frogeat";
  static constexpr const char* SOUND_PET_FISH_EAT = "fisheat";
  static constexpr const char* SOUND_PET_POOP = "petpoop";
  static constexpr const char* SOUND_PET_DEATH = "petdeath";
  static constexpr const char* SOUND_PET_FATIGUED = "petfatigued";
  static constexpr const char* SOUND_PET_UPGRADE = "petupgrade";

  // Chopsticks.
  static constexpr const char* SOUND_STICK_HOVER = "stickhover";
  static constexpr const char* SOUND_STICK_SELECT = "stickselect";
  static constexpr const char* SOUND_STICK_NORMAL_HIT = "normalstickhit";
  static constexpr const char* SOUND_STICK_NORMAL_MISS = "normalstickmiss";
  static constexpr const char* SOUND_STICK_BOOMSTICK_HUM_LOW = "boomstickhumlow";
  static constexpr const char* SOUND_STICK_BOOMSTICK_HUM_HIGH = "boomstickhumhigh";
  static constexpr const char* SOUND_STICK_BOOMSTICK_HIT = "boomstickhit";
  static constexpr const char* SOUND_STICK_SHOCKSTICK_HUM_LOW = "shockstickhumlow";
  static constexpr const char* SOUND_STICK_SHOCKSTICK_HUM_HIGH = "shockstickhumhigh";
  static constexpr const char* SOUND_STICK_SHOCKSTICK_HIT = "shockstickhit";
  static constexpr const char* SOUND_STICK_STICKYSTICK_HUM_LOW = "stickystickhumlow";
  static constexpr const char* SOUND_STICK_STICKYSTICK_HUM_HIGH = "stickystikhumhigh";
  static constexpr const char* SOUND_STICK_STICKYSTICK_HIT = "stickystickhit";
  static constexpr const char* SOUND_STICK_DIMMAKSTICK_HUM_LOW = "dimmakhumhigh";
  static constexpr const char* SOUND_STICK_DIMMAKSTICK_HUM_HIGH = "dimmakhumlow";
  static constexpr const char* SOUND_STICK_DIMMAKSTICK_HIT = "dimmakhit";

  // Shop.
  static constexpr const char* SOUND_SHOP_BUY_PET = "shopbuypet";
  static constexpr const char* SOUND_SHOP_BUY_STICKS = "shopbuysticks";
  static constexpr const char* SOUND_SHOP_BUZZ = "shopbuzz";
  static constexpr const char* SOUND_SHOP_ENTER = "shopenter";
  static constexpr const char* SOUND_SHOP_LEAVE = "shopleave";

  // Days and waves.
  static constexpr const char* SOUND_LEVEL_START = "levelstart";
  static constexpr const char* SOUND_LEVEL_BUG_WAVE = "newbugwave";
  static constexpr const char* SOUND_LEVEL_BOSS_WAVE = "newbosswave";
  static constexpr const char* SOUND_LEVEL_END = "levelend";
};

}  // namespace game
