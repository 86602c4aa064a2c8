/*
 * Turns JSON values into text, leaving valid non-ASCII characters unescaped.
 */
#include "app/JsonText.h"

namespace app {

std::string JsonText(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace app
