/*
 * Checks that Window::SetDesktopIdentity puts the window class in SDL's environment variables and
 * the name in its hint, without replacing a class already set.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/render/Window.h"

namespace rt {
namespace {

// An unset variable reads as empty, since a std::string must not be built from null.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct WindowIdentityTest : ::testing::Test {
  // Clears inherited values too, which would otherwise count as the user's choice.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
  }
};

TEST_F(WindowIdentityTest, NamesTheWindowClassTheDesktopEntryMatches) {
  Window::SetDesktopIdentity("org.example.Bugs", "Bugs");
  EXPECT_EQ(Env("SDL_VIDEO_X11_WMCLASS"), "org.example.Bugs");
  EXPECT_EQ(Env("SDL_VIDEO_WAYLAND_WMCLASS"), "org.example.Bugs");
  ASSERT_NE(SDL_GetHint(SDL_HINT_APP_NAME), nullptr);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_APP_NAME), "Bugs");
}

TEST_F(WindowIdentityTest, AClassTheUserChoseIsKept) {
  setenv("SDL_VIDEO_X11_WMCLASS", "mine", 1);
  Window::SetDesktopIdentity("org.example.Bugs", "Bugs");
  EXPECT_EQ(Env("SDL_VIDEO_X11_WMCLASS"), "mine");
  // Each variable is decided separately: the other still gets the given class.
  EXPECT_EQ(Env("SDL_VIDEO_WAYLAND_WMCLASS"), "org.example.Bugs");
}

}  // namespace
}  // namespace rt
