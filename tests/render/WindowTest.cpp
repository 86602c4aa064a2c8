/*
 * Checks the window layer: raster thread counts, key codes, and a Window on SDL's offscreen
 * driver. Input tests push raw SDL events into the queue, drain them through pollEvents() and
 * compare the translated events in stage units. Drawing tests put a Stage through draw() or
 * present() and look at the pixels or the window's flags. Start-up events are drained before input
 * is pushed, or they would upset the counts. The environment has to be prepared before a window is
 * made.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "runtime/display/Stage.h"
#include "runtime/render/SdlKeyCodes.h"
#include "runtime/render/Window.h"

namespace rt {
namespace {

TEST(SoftwareRasterThreadsTest, OneForEveryTwoStagesOfPixelsUpToTheCores) {
  struct Case {
    int width, height;
    unsigned cores, threads;
  };
  // Two 640 x 480 stages are 614400 pixels. 1920 x 1440 is 4.5 times that and gets 5 threads, or 2
  // on two cores; 3840 x 2160 is 13.5 times that and gets 14. The result is at least 1, even for a
  // tiny window or a core count of 0.
  for (const Case c :
       {Case{640, 480, 8, 1}, Case{1280, 960, 8, 2}, Case{1920, 1440, 8, 5}, Case{1920, 1440, 2, 2},
        Case{3840, 2160, 16, 14}, Case{160, 120, 4, 1}, Case{1280, 960, 0, 1}}) {
    EXPECT_EQ(Window::SoftwareRasterThreadsFor(c.width, c.height, c.cores), c.threads)
        << c.width << " x " << c.height << " on " << c.cores;
  }
}

// The rasteriser's threads go in the environment before the driver starts: for the window's size,
// one a core in fullscreen (whose desktop is not known yet), and never over the user's choice.
TEST(SoftwareRasterThreadsTest, TheEnvironmentGetsThemUnlessTheUserChose) {
  const char* before = std::getenv("LP_NUM_THREADS");
  // Copied at once, because the pointer from getenv may not survive the changes to the variable
  // below.
  const std::string kept = before ? before : "";
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // Counts the cores this process may run on, which can be fewer than the machine has.
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const auto cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  struct Case {
    int width, height;
    bool fullscreen;
    unsigned threads;
  };
  for (const Case c : {Case{640, 480, false, 1u}, Case{1280, 960, false, std::min(2u, cores)},
                       Case{640, 480, true, cores}}) {
    // Cleared in each round, since the value set by the round before would be kept as if the user
    // had chosen it.
    unsetenv("LP_NUM_THREADS");
    Window::PrepareEnvironment(c.width, c.height, c.fullscreen);
    const char* set = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(std::string(set), std::to_string(c.threads))
        << c.width << " x " << c.height << (c.fullscreen ? " fullscreen" : "");
  }
  setenv("LP_NUM_THREADS", "3", 1);
  Window::PrepareEnvironment(640, 480, true);
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3");
  // The environment belongs to the whole process, so the earlier value, or its absence, is put
  // back for the tests that follow.
  if (before) {
    setenv("LP_NUM_THREADS", kept.c_str(), 1);
  } else {
    unsetenv("LP_NUM_THREADS");
  }
}

TEST(SdlKeyCodesTest, MapsToClassicCodes) {
  struct Case {
    int sdl;
    int classic;
  };
  // The two sets of codes overlap: SDLK_a is 97 in SDL but becomes 65 here, while 97 is the
  // classic code of keypad 1. Both Enter keys give 13, and an unknown key gives 0.
  const Case cases[] = {
      {SDLK_a, 65},        {SDLK_m, 77},      {SDLK_z, 90},        {SDLK_0, 48},
      {SDLK_9, 57},        {SDLK_KP_1, 97},   {SDLK_KP_9, 105},    {SDLK_ESCAPE, 27},
      {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_F11, 122},
      {SDLK_SPACE, 32},    {SDLK_LEFT, 37},   {SDLK_DOWN, 40},     {SDLK_UNKNOWN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassicKeyCode(c.sdl), c.classic) << c.sdl;
}

class WindowTest : public ::testing::Test {
 protected:
  // Runs before the test body makes its Window, as SDL chooses its video driver when video starts.
  void SetUp() override { testing::UseOffscreenVideo(); }

  static void PushKey(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void PushButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  static void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Translates what is queued and returns it in order; calling it for its effect alone empties the
  // queue.
  static std::vector<InputEvent> Drain(Window& w) {
    std::vector<InputEvent> got;
    w.pollEvents([&](const InputEvent& e) { got.push_back(e); });
    return got;
  }
};

TEST_F(WindowTest, LetterboxesTheStageAndMapsThePointerThroughIt) {
  Window window("Vandrelle test", 1280, 720, false);
  Drain(window);  // the window's own start-up events
  const Window::Viewport v = window.viewport();
  // The smaller ratio wins: 720 / 480 = 1.5 against 1280 / 640 = 2. The stage is then 640 * 1.5 =
  // 960 wide, leaving (1280 - 960) / 2 = 160 on each side.
  EXPECT_DOUBLE_EQ(v.scale, 1.5);
  EXPECT_EQ(v.x, 160);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.width, 960);

  // 96 and 72 pixels into the viewport, which at a scale of 1.5 are 64 and 48 in stage units.
  PushMotion(160 + 96, 72);
  PushButton(SDL_BUTTON_LEFT, true, 160 + 96, 72);
  PushButton(SDL_BUTTON_RIGHT, true, 160 + 96, 72);  // ignored
  PushButton(SDL_BUTTON_LEFT, false, 160 + 960, 720);
  const auto got = Drain(window);
  // Four events come from four pushes: the right button gives none and the release gives two. The
  // left press gives just one, as the pointer is already there.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, InputEvent::Kind::Move);
  EXPECT_DOUBLE_EQ(got[0].x, 64);
  EXPECT_DOUBLE_EQ(got[0].y, 48);
  EXPECT_EQ(got[1].kind, InputEvent::Kind::Down);
  // A release elsewhere moves the pointer there first: the stage's far corner.
  EXPECT_EQ(got[2].kind, InputEvent::Kind::Move);
  EXPECT_DOUBLE_EQ(got[2].x, 640);
  EXPECT_DOUBLE_EQ(got[2].y, 480);
  EXPECT_EQ(got[3].kind, InputEvent::Kind::Up);
}

TEST_F(WindowTest, TranslatesKeysTextAndQuit) {
  Window window("Vandrelle test", 640, 480, false);
  Drain(window);
  PushKey(SDLK_ESCAPE, true);
  PushKey(SDLK_ESCAPE, false);
  PushKey(SDLK_F11, true);  // toggles fullscreen: not passed on
  // Alt with Return is held back in the same way as F11.
  PushKey(SDLK_RETURN, true, KMOD_LALT);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "k", sizeof text.text.text);
  SDL_PushEvent(&text);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  auto got = Drain(window);
  std::vector<InputEvent> kept;
  for (const auto& e : got) {
    // Toggling fullscreen may resize the window and move its focus; those are not under test.
    if (e.kind != InputEvent::Kind::FocusLost) kept.push_back(e);
  }
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0].kind, InputEvent::Kind::KeyDown);
  EXPECT_EQ(kept[0].keyCode, 27);
  EXPECT_EQ(kept[1].kind, InputEvent::Kind::KeyUp);
  EXPECT_EQ(kept[2].kind, InputEvent::Kind::Text);
  EXPECT_EQ(kept[2].text, "k");
  EXPECT_EQ(kept[3].kind, InputEvent::Kind::Quit);

  window.setHandlesFullscreenKeys(false);
  PushKey(SDLK_F11, true);
  got = Drain(window);
  ASSERT_FALSE(got.empty());
  // With the window's own handling off, F11 arrives as an ordinary key. The last event is the one
  // checked, because the earlier toggles may have left others ahead of it.
  EXPECT_EQ(got.back().keyCode, 122);
}

TEST_F(WindowTest, DrawsTheStageBetweenDarkBars) {
  Window window("Vandrelle test", 800, 480, false);
  EXPECT_EQ(window.windowedSize(), std::make_pair(800, 480));
  Stage stage;
  stage.addChild(testing::FilledRect(0, 0, 40, 40, 0xFFFFFF));
  window.draw(stage);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(window.readPixels(pixels, w, h));
  ASSERT_EQ(w, 800);
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x]; };
  // At 800 x 480 the scale is 1, so the bars are (800 - 640) / 2 = 80 pixels wide and x = 10 lies
  // in the left one.
  const uint32_t bar = at(10, 240);
  EXPECT_LT(testing::Red(bar), 0x2B);  // darker than the stage
  // The middle of the stage, clear of the 40 unit square, shows the stage's own background.
  EXPECT_EQ(at(80 + 320, 240), 0xFF2B1D14u);
  EXPECT_EQ(at(80 + 20, 20), 0xFFFFFFFFu);  // the stage starts 80 px in
  // Column 79 is the last of the bar: the square that starts at column 80 does not spill into it.
  EXPECT_EQ(at(79, 20), bar);
  window.present(stage);
}

TEST_F(WindowTest, CannotBeMadeSmallerThanItsMinimumAndKnowsTheDesktop) {
  Window window("Vandrelle test", 640, 480, false);
  window.setMinimumSize(320, 240);
  // Asks for less than the minimum on both axes; the size read back must be the minimum.
  SDL_SetWindowSize(window.sdlWindow(), 100, 80);
  int w = 0, h = 0;
  SDL_GetWindowSize(window.sdlWindow(), &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  const auto desktop = Window::UsableDesktopSize();
  ASSERT_TRUE(desktop.has_value()) << "the offscreen display has a size";
  EXPECT_GE(desktop->first, 320);
  EXPECT_GE(desktop->second, 240);
}

TEST_F(WindowTest, ShowsFromItsFirstDrawingOn) {
  Window window("Vandrelle test", 640, 480, false);
  EXPECT_NE(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_HIDDEN, 0u)
      << "not shown blank while nothing is drawn";
  Stage stage;
  // An empty stage is enough: the first present() reveals the window, whether or not anything is
  // on the stage.
  window.present(stage);
  EXPECT_NE(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_SHOWN, 0u);
  EXPECT_EQ(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_HIDDEN, 0u);
}

}  // namespace
}  // namespace rt
