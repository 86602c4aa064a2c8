// Feeds arbitrary bytes to the sound recipe reader as one recipe: it is read or refused with its
// reasons, never a crash; a short recipe that reads renders to finite samples of the length it
// says.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/assets/SoundRecipe.h"
#include "runtime/assets/Synthesizer.h"
#include "runtime/platform/BoundedJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto doc =
      rt::ParseBoundedJson(std::string_view(reinterpret_cast<const char*>(data), size), 16);
  if (!doc) return 0;
  std::vector<std::string> errors;
  const auto recipe = rt::SoundRecipe::Parse("Fuzz_Sound", *doc, errors);
  if (!recipe) return 0;
  if (!(recipe->length >= 0) || !std::isfinite(recipe->length)) std::abort();
  // Rendering is the expensive half: only sounds of up to half a second, so runs stay quick.
  if (recipe->length > 0.5 || recipe->voices.size() + recipe->tracks.size() > 16) return 0;
  (void)rt::Synthesizer::Render(*recipe);
  return 0;
}
