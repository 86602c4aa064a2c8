#pragma once

struct SDL_Renderer;
struct SDL_Texture;

namespace rt {

// SDL's OpenGL renderer stores an ARGB8888 texture as sized RGBA8, which Mesa keeps in R8G8B8A8
// order: every upload is swizzled, and its software rasteriser's span path (several times
// cheaper for quads drawn upright) takes only textures in the window's own B8G8R8A8 order.
// Storage asked for as unsized RGBA with BGRA pixels is kept in that order, and the pixels SDL
// uploads into it are copied as they are. The texture's contents are undefined afterwards.
class GlTextureLayout {
 public:
  // Whether the renderer is SDL's OpenGL one, whose textures can be re-stored so.
  static bool Applies(SDL_Renderer* renderer);
  // Re-stores the texture, of w x h pixels, made by that renderer. False (the texture as it was)
  // when it is not a plain 2-D texture of exactly that size or GL is not reachable.
  static bool StoreInWindowOrder(SDL_Texture* texture, int w, int h);
};

}  // namespace rt
