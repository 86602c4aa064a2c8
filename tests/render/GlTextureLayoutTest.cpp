/*
 * Checks on a live SDL OpenGL renderer that a texture whose storage GlTextureLayout has replaced
 * still works as an ordinary SDL texture. A computed pattern is uploaded, drawn once copied and
 * once blended, then read back and compared channel by channel. The storage has to be replaced
 * before the upload, since the pixels are expected in the new storage. On renderers the layout
 * does not apply to, the test skips itself.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <vector>

#include "RenderTestSupport.h"
#include "runtime/render/GlTextureLayout.h"
#include "runtime/render/Window.h"

namespace rt {
namespace {

using GetTexLevelParameteriv = void(APIENTRY*)(GLenum, GLint, GLenum, GLint*);

// What GL says the bound texture's level 0 was stored as.
GLint InternalFormatOf(SDL_Texture* texture) {
  const auto query =
      reinterpret_cast<GetTexLevelParameteriv>(SDL_GL_GetProcAddress("glGetTexLevelParameteriv"));
  // 0 equals neither format the test expects, so a missing function or a failed bind shows up as a
  // failed comparison.
  if (!query || SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return 0;
  GLint format = 0;
  query(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  SDL_GL_UnbindTexture(texture);
  return format;
}

// A re-stored texture takes SDL's uploads and draws them back to the bit: copied, and blended as
// premultiplied colour, at an odd size that no power of two pads.
TEST(GlTextureLayoutTest, ARestoredTextureKeepsItsPixelsAndSDLsUploads) {
  testing::UseOffscreenVideo();
  Window window("Texture layout test", 160, 120, false);
  SDL_Renderer* renderer = window.sdlRenderer();
  if (!GlTextureLayout::Applies(renderer)) GTEST_SKIP() << window.rendererName();

  constexpr int kW = 37, kH = 21;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
  ASSERT_NE(texture, nullptr);
  // Asked before and after the call, so the pair proves that the storage really changed.
  EXPECT_EQ(InternalFormatOf(texture), GL_RGBA8);
  ASSERT_TRUE(GlTextureLayout::StoreInWindowOrder(texture, kW, kH));
  EXPECT_EQ(InternalFormatOf(texture), GL_RGBA);

  // Opaque on the left half, half covered on the right (premultiplied: colour at most alpha).
  std::vector<uint32_t> pixels(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // The mask keeps colours at 127 or less, under the smaller alpha of 128. Each channel runs
      // differently over x and y, so swapped channels or shifted rows show: x = 20, y = 3 gives r
      // 12, g 33, b 23.
      const uint32_t r = (x * 7) & 0x7F, g = (y * 11) & 0x7F, b = (x + y) & 0x7F;
      const uint32_t a = x < kW / 2 ? 0xFF : 0x80;
      pixels[static_cast<std::size_t>(y) * kW + x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  ASSERT_EQ(SDL_UpdateTexture(texture, nullptr, pixels.data(), kW * 4), 0);
  // Nearest sampling keeps neighbouring texels from mixing, which an exact comparison needs.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  constexpr uint8_t kBack = 0x40;
  SDL_SetRenderDrawColor(renderer, kBack, kBack, kBack, 255);
  SDL_RenderClear(renderer);

  const SDL_Rect copied{5, 7, kW, kH};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, nullptr, &copied);
  const SDL_Rect blended{60, 70, kW, kH};
  // The colour is already multiplied by alpha, so the source factor is one; SDL's usual blend mode
  // would multiply it a second time.
  SDL_SetTextureBlendMode(
      texture, SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD));
  SDL_RenderCopy(renderer, texture, nullptr, &blended);

  std::vector<uint32_t> drawn(kW * kH);
  for (const SDL_Rect& at : {copied, blended}) {
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, drawn.data(), kW * 4),
              0);
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint32_t p = pixels[static_cast<std::size_t>(y) * kW + x];
        uint32_t want = p | 0xFF000000u;
        if (at.x == blended.x) {
          // Over the grey: c + back * (255 - a) / 255, the half-covered ones rounding either way.
          const uint32_t a = p >> 24;
          // For alpha 128 the grey adds (64 * 127 + 127) / 255 = 32, for alpha 255 nothing. The
          // sum is at most 127 + 32 = 159, so no channel carries into the next.
          const auto over = [&](int shift) {
            return ((p >> shift) & 0xFF) + (kBack * (255 - a) + 127) / 255;
          };
          want = 0xFF000000u | over(16) << 16 | over(8) << 8 | over(0);
        }
        const uint32_t got = drawn[static_cast<std::size_t>(y) * kW + x];
        for (int shift : {0, 8, 16}) {
          const int off = static_cast<int>((got >> shift) & 0xFF) -
                          static_cast<int>((want >> shift) & 0xFF);
          // The opaque left half must match exactly; the right half may be off by one per channel.
          // Counting gives one message per rectangle instead of one per pixel.
          wrong += off < -1 || off > 1 || (x < kW / 2 && off != 0);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "at " << at.x << "," << at.y;
  }
  SDL_DestroyTexture(texture);
}

}  // namespace
}  // namespace rt
