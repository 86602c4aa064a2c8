#include "runtime/render/TextureStore.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace rt {

struct TextureStore::Gl {
  using TexImage2D = void(APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                     const void*);
  using TexSubImage2D = void(APIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum,
                                        GLenum, const void*);
  using PixelStorei = void(APIENTRY*)(GLenum, GLint);
  using GetError = GLenum(APIENTRY*)();

  TexImage2D texImage = nullptr;
  TexSubImage2D texSubImage = nullptr;
  PixelStorei pixelStore = nullptr;
  GetError getError = nullptr;

  // Found in the GL library that SDL loaded for this renderer, which stays loaded while it lives.
  static std::unique_ptr<Gl> For(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        SDL_strcmp(info.name, "opengl") != 0) {
      return nullptr;
    }
    auto gl = std::make_unique<Gl>();
    gl->texImage = reinterpret_cast<TexImage2D>(SDL_GL_GetProcAddress("glTexImage2D"));
    gl->texSubImage = reinterpret_cast<TexSubImage2D>(SDL_GL_GetProcAddress("glTexSubImage2D"));
    gl->pixelStore = reinterpret_cast<PixelStorei>(SDL_GL_GetProcAddress("glPixelStorei"));
    gl->getError = reinterpret_cast<GetError>(SDL_GL_GetProcAddress("glGetError"));
    if (!gl->texImage || !gl->texSubImage || !gl->pixelStore || !gl->getError) return nullptr;
    if (!AddressesTexelsPlainly(renderer)) return nullptr;
    return gl;
  }

  // Whether SDL makes plain 2-D textures that address their texels as the compositor does: not
  // rectangle textures, nor ones padded to a power of two (as where GL lacks other sizes).
  static bool AddressesTexelsPlainly(SDL_Renderer* renderer) {
    SDL_Texture* probe =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 3, 3);
    if (!probe) return false;
    float u = 0, v = 0;
    const bool bound = SDL_GL_BindTexture(probe, &u, &v) == 0;
    if (bound) SDL_GL_UnbindTexture(probe);
    SDL_DestroyTexture(probe);
    return bound && u == 1.0f && v == 1.0f;
  }

  // Errors are kept until read, one flag each: a bounded read, as a lost context may report one
  // on every call.
  void clearErrors() const {
    for (int i = 0; i < 16 && getError() != GL_NO_ERROR; ++i) {
    }
  }
};

TextureStore::TextureStore(SDL_Renderer* renderer) : renderer_(renderer), gl_(Gl::For(renderer)) {}

TextureStore::~TextureStore() = default;

bool TextureStore::inWindowOrder() const {
  return gl_ != nullptr;
}

SDL_Texture* TextureStore::create(int w, int h) {
  if (w < 1 || h < 1) return nullptr;
  if (!gl_) {
    return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!texture) return nullptr;
  bool sized = false;
  if (SDL_GL_BindTexture(texture, nullptr, nullptr) == 0) {
    gl_->clearErrors();
    gl_->texImage(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                  nullptr);
    sized = gl_->getError() == GL_NO_ERROR;
    SDL_GL_UnbindTexture(texture);
  }
  if (!sized) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

bool TextureStore::update(SDL_Texture* texture, const SDL_Rect* rect, int w, int h,
                          const void* pixels, int pitch) {
  if (!texture || !pixels || pitch < 4) return false;
  const SDL_Rect all{0, 0, w, h};
  const SDL_Rect& r = rect ? *rect : all;
  // SDL would write the part within the texture, from the first pixels given.
  if (r.w < 1 || r.h < 1 || r.x < 0 || r.y < 0 || r.x + r.w > w || r.y + r.h > h) return false;
  if (!gl_) return SDL_UpdateTexture(texture, &r, pixels, pitch) == 0;
  // Binding through SDL draws first what SDL has queued from this texture.
  if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return false;
  gl_->clearErrors();
  gl_->pixelStore(GL_UNPACK_ALIGNMENT, 1);
  gl_->pixelStore(GL_UNPACK_ROW_LENGTH, pitch / 4);
  gl_->texSubImage(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                   pixels);
  const bool written = gl_->getError() == GL_NO_ERROR;
  SDL_GL_UnbindTexture(texture);
  return written;
}

}  // namespace rt
