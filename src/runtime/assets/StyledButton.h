#pragma once

#include <memory>

#include "runtime/assets/ManifestSpec.h"

namespace rt {

class Button;

// The shared button styles of the manifests ("wood", "paper", "red"), drawn with vector shapes:
// a rounded plank with the dark brown outline, a lighter band along its top, a darker lip along
// its bottom and the caption centred in the display font. Over is lighter; down is darker and
// sits 2 px lower, as if pressed. The button's origin is its centre.
class StyledButton {
 public:
  // Null for a style that is not one of the three.
  [[nodiscard]] static std::shared_ptr<Button> Make(const ButtonSpec& spec);
  [[nodiscard]] static bool IsStyle(const std::string& style);
};

}  // namespace rt
