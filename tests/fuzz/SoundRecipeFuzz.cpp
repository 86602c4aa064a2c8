// Feeds arbitrary bytes as a sound file (class name -> recipe): reading a recipe gives a recipe
// or problems, never a crash; a recipe that reads has a finite length and renders to exactly the
// frames it says, with no undefined arithmetic on any value the reader lets through.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/assets/SoundRecipe.h"
#include "runtime/assets/Synthesizer.h"

namespace {

// Long recipes are read, but only short ones are rendered to the end, and within a budget of
// voice samples (a voice job renders whole), so the fuzzer spends its time on many recipes.
constexpr std::size_t kMaxRenderedFrames = std::size_t{1} << 15;
constexpr std::size_t kRenderBudget = std::size_t{1} << 20;
constexpr std::size_t kRenderStep = std::size_t{1} << 15;

void RenderIfShort(const rt::SoundRecipe& recipe) {
  if (recipe.frameCount() > kMaxRenderedFrames) return;
  rt::Synthesizer synthesizer(recipe);
  for (std::size_t spent = 0; !synthesizer.done(); spent += kRenderStep) {
    if (spent >= kRenderBudget) return;
    synthesizer.renderSome(kRenderStep);
  }
  const rt::SoundClip clip = synthesizer.finish();
  if (clip.frameCount() != recipe.frameCount()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Read as the asset library reads a sound file.
  const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!doc.is_object()) return 0;
  for (const auto& [name, value] : doc.items()) {
    std::vector<std::string> errors;
    const auto recipe = rt::SoundRecipe::Parse(name, value, errors);
    if (!recipe) continue;
    if (!(recipe->length >= 0) || !std::isfinite(recipe->length)) std::abort();
    RenderIfShort(*recipe);
  }
  return 0;
}
