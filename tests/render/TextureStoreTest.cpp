#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "runtime/render/TextureStore.h"
#include "runtime/render/Window.h"

namespace rt {
namespace {

using GetTexLevelParameteriv = void(APIENTRY*)(GLenum, GLint, GLenum, GLint*);

// What GL says a texture's level 0 is: its internal format and size.
struct GlLevel {
  GLint format = 0, width = 0, height = 0;
};
GlLevel LevelOf(SDL_Texture* texture) {
  const auto query =
      reinterpret_cast<GetTexLevelParameteriv>(SDL_GL_GetProcAddress("glGetTexLevelParameteriv"));
  GlLevel level;
  if (!query || SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return level;
  query(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &level.format);
  query(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level.width);
  query(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &level.height);
  SDL_GL_UnbindTexture(texture);
  return level;
}

// Draws the whole texture 1:1 at (x, y) through SDL_RenderGeometry, as the compositor does.
void DrawAt(SDL_Renderer* renderer, SDL_Texture* texture, int x, int y, int w, int h) {
  const SDL_Color white{255, 255, 255, 255};
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  const SDL_Vertex v[4] = {{{fx, fy}, white, {0, 0}},
                           {{fx + fw, fy}, white, {1, 0}},
                           {{fx + fw, fy + fh}, white, {1, 1}},
                           {{fx, fy + fh}, white, {0, 1}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
}

class TextureStoreTest : public ::testing::TestWithParam<const char*> {};

// A texture of an odd size (no power of two pads it), filled whole and then in part from rows
// with a wider pitch, is drawn back to the bit, copied and blended as premultiplied colour.
TEST_P(TextureStoreTest, TexturesKeepWhatIsWrittenToThem) {
  testing::UseOffscreenVideo();
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam());
  Window window("Texture store test", 160, 120, false);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
  SDL_Renderer* renderer = window.sdlRenderer();
  if (window.rendererName() != GetParam()) GTEST_SKIP() << "no " << GetParam() << " here";
  TextureStore store(renderer);
  EXPECT_EQ(store.inWindowOrder(), std::string(GetParam()) == "opengl");

  constexpr int kW = 37, kH = 21;
  SDL_Texture* texture = store.create(kW, kH);
  ASSERT_NE(texture, nullptr);
  if (store.inWindowOrder()) {
    const GlLevel level = LevelOf(texture);
    EXPECT_EQ(level.format, GL_RGBA);  // not SDL's sized RGBA8
    EXPECT_EQ(level.width, kW);
    EXPECT_EQ(level.height, kH);
  }
  // Opaque on the left half, half covered on the right (premultiplied: colour at most alpha).
  std::vector<uint32_t> want(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t r = (x * 7) & 0x7F, g = (y * 11) & 0x7F, b = (x + y) & 0x7F;
      const uint32_t a = x < kW / 2 ? 0xFF : 0x80;
      want[static_cast<std::size_t>(y) * kW + x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  std::vector<uint32_t> garbage(kW * kH, 0xFFFF00FF);
  ASSERT_TRUE(store.update(texture, nullptr, kW, kH, garbage.data(), kW * 4));
  ASSERT_TRUE(store.update(texture, nullptr, kW, kH, want.data(), kW * 4));
  // A block rewritten from a wider image, as the atlas pages are filled.
  constexpr int kPitch = 64;
  std::vector<uint32_t> wide(kPitch * 5, 0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const uint32_t p = 0xFF000000u | static_cast<uint32_t>(0x10 * y) << 8 | (0x20 + x);
      wide[static_cast<std::size_t>(y) * kPitch + x] = p;
      want[static_cast<std::size_t>(y + 3) * kW + x + 4] = p;
    }
  }
  const SDL_Rect block{4, 3, 6, 5};
  ASSERT_TRUE(store.update(texture, &block, kW, kH, wide.data(), kPitch * 4));
  // Out of the texture, nothing is written.
  const SDL_Rect outside{kW - 2, 0, 6, 5};
  EXPECT_FALSE(store.update(texture, &outside, kW, kH, wide.data(), kPitch * 4));

  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  constexpr uint8_t kBack = 0x40;
  SDL_SetRenderDrawColor(renderer, kBack, kBack, kBack, 255);
  SDL_RenderClear(renderer);
  const SDL_Point copied{5, 7}, blended{60, 70};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  DrawAt(renderer, texture, copied.x, copied.y, kW, kH);
  SDL_SetTextureBlendMode(
      texture,
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                 SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                 SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
  DrawAt(renderer, texture, blended.x, blended.y, kW, kH);

  std::vector<uint32_t> drawn(kW * kH);
  for (const SDL_Point& at : {copied, blended}) {
    const SDL_Rect area{at.x, at.y, kW, kH};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, drawn.data(), kW * 4),
              0);
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint32_t p = want[static_cast<std::size_t>(y) * kW + x];
        const uint32_t a = p >> 24;
        const uint32_t got = drawn[static_cast<std::size_t>(y) * kW + x];
        for (int shift : {0, 8, 16}) {
          int expected = static_cast<int>((p >> shift) & 0xFF);
          // Over the grey: c + back * (255 - a) / 255, the half-covered ones rounding either way.
          if (at.x == blended.x) expected += static_cast<int>((kBack * (255 - a) + 127) / 255);
          const int off = static_cast<int>((got >> shift) & 0xFF) - expected;
          const bool bad = off < -1 || off > 1 || (a == 0xFF && off != 0);
          if (bad && wrong < 5) {
            ADD_FAILURE() << "pixel " << x << "," << y << " bits " << shift << ": "
                          << ((got >> shift) & 0xFF) << " for " << expected;
          }
          wrong += bad;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "drawn at " << at.x << "," << at.y;
  }
  SDL_DestroyTexture(texture);
}

INSTANTIATE_TEST_SUITE_P(Renderers, TextureStoreTest, ::testing::Values("opengl", "opengles2"));

}  // namespace
}  // namespace rt
