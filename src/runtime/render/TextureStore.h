#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace rt {

// Makes and fills the compositor's ARGB8888 textures. On SDL's OpenGL renderer it stores them
// itself, as unsized RGBA taking BGRA pixels: Mesa then keeps them in the window's own B8G8R8A8
// order (SDL asks for sized RGBA8, which Mesa keeps as R8G8B8A8), so that uploads are plain copies
// and its software rasteriser draws upright quads from them on its span path, several times
// cheaper. SDL there makes a 1 x 1 texture that GL then sizes, since the driver clears all of a
// texture's memory each time it is sized. The texture coordinates SDL passes on are those given
// (a texture's full side is 1 either way); the textures are filled only through update(). On any
// other renderer, or where SDL's GL textures are padded to a power of two or are rectangle ones,
// both go straight to SDL.
class TextureStore {
 public:
  explicit TextureStore(SDL_Renderer* renderer);
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // A static w x h texture, its pixels undefined; null when it cannot be made.
  [[nodiscard]] SDL_Texture* create(int w, int h);
  // Writes rows of 0xAARRGGBB pixels, `pitch` bytes apart, into the rectangle of a texture that
  // create() made (null: all of it, w x h). False, writing nothing, when the rectangle is not
  // within the texture; false when the driver refused.
  bool update(SDL_Texture* texture, const SDL_Rect* rect, int w, int h, const void* pixels,
              int pitch);
  // Whether textures are stored in the window's order (SDL's OpenGL renderer).
  [[nodiscard]] bool inWindowOrder() const;

 private:
  struct Gl;
  SDL_Renderer* renderer_;
  std::unique_ptr<Gl> gl_;  // null: SDL does it all
};

}  // namespace rt
