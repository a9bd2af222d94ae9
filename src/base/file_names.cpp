// The rule for names (see file_names.h).
#include "base/file_names.h"

namespace folix {

bool IsNameChar(uint8_t ch) {
  // Explicit ranges keep the answer independent of the locale and refuse letters above 127.
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
    return true;
  }
  return ch != 0 && kNameSigns.find(static_cast<char>(ch)) != std::string_view::npos;
}

bool IsPlainName(std::string_view name, size_t max_length) {
  // The limit counts bytes, which equal characters because only ASCII passes.
  if (name.empty() || name.size() > max_length) return false;
  for (char c : name) {
    if (!IsNameChar(static_cast<uint8_t>(c))) return false;
  }
  return true;
}

}  // namespace folix
