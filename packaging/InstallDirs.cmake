# Where an install puts the game (GNUInstallDirs), and what the program compiles in to find its
# assets from its own folder. Included before the targets are made.
include(GNUInstallDirs)

# Debian and the FHS put games in games/; distributions that do not can pass bin.
set(VANDRELLE_INSTALL_GAMESDIR "games" CACHE STRING "Where the game's program is installed")
set(VANDRELLE_INSTALL_ASSETSDIR "${CMAKE_INSTALL_DATADIR}/vandrelle")
# The one name the desktop knows the game by: desktop entry, icons, AppStream component, and the
# window's class.
set(VANDRELLE_DESKTOP_ID "example.orvelgames.Vandrelle")

# The assets relative to the installed program ("../share/vandrelle"), so that an installed tree
# works wherever it is unpacked.
cmake_path(ABSOLUTE_PATH VANDRELLE_INSTALL_GAMESDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE _vandrelle_games_full)
cmake_path(ABSOLUTE_PATH VANDRELLE_INSTALL_ASSETSDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE _vandrelle_assets_full)
file(RELATIVE_PATH VANDRELLE_ASSETS_FROM_PROGRAM "${_vandrelle_games_full}" "${_vandrelle_assets_full}")
