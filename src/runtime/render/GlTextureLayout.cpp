#include "runtime/render/GlTextureLayout.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace rt {
namespace {

using TexImage2D = void(APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                   const void*);
using GetError = GLenum(APIENTRY*)();

}  // namespace

bool GlTextureLayout::Applies(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
         SDL_strcmp(info.name, "opengl") == 0;
}

bool GlTextureLayout::StoreInWindowOrder(SDL_Texture* texture, int w, int h) {
  // Looked up each time: SDL loads GL afresh with each start of its video.
  const auto texImage = reinterpret_cast<TexImage2D>(SDL_GL_GetProcAddress("glTexImage2D"));
  const auto getError = reinterpret_cast<GetError>(SDL_GL_GetProcAddress("glGetError"));
  if (!texture || !texImage || !getError) return false;
  float u = 0, v = 0;
  if (SDL_GL_BindTexture(texture, &u, &v) != 0) return false;
  // A texture padded to a power of two or a rectangle texture would address its texels otherwise.
  const bool plain = u == 1.0f && v == 1.0f;
  bool stored = false;
  if (plain) {
    while (getError() != GL_NO_ERROR) {
    }
    texImage(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    stored = getError() == GL_NO_ERROR;
  }
  SDL_GL_UnbindTexture(texture);
  return stored;
}

}  // namespace rt
