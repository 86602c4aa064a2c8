// Renders the game's SVG icon as square PNG files, for the desktop's icon theme:
//   vandrelle_render_icon ICON.svg SIZE OUT.png [SIZE OUT.png ...]
#include <iostream>
#include <string>

#include "runtime/render/Bitmap.h"
#include "runtime/render/IconArt.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::cerr << "usage: vandrelle_render_icon ICON.svg SIZE OUT.png [SIZE OUT.png ...]\n";
    return 2;
  }
  std::string error;
  const auto art = rt::IconArt::Load(argv[1], error);
  if (!art) {
    std::cerr << "vandrelle_render_icon: " << error << '\n';
    return 1;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    int size = 0;
    try {
      size = std::stoi(argv[i]);
    } catch (const std::exception&) {
    }
    if (size < 1 || size > rt::IconArt::kMaxSize) {
      std::cerr << "vandrelle_render_icon: not a size: " << argv[i] << '\n';
      return 2;
    }
    const auto icon = art->render(size);
    if (!icon || !rt::IconArt::WritePng(*icon, argv[i + 1])) {
      std::cerr << "vandrelle_render_icon: could not write " << argv[i + 1] << '\n';
      return 1;
    }
  }
  return 0;
}
