// The environment.
#include "platform/dos_env.h"

#include <cstdlib>

namespace folix {

namespace {

// Reads and changes the process environment through the C library; every call first passes its
// name through one check that refuses an empty name, an '=' or an embedded NUL, at which c_str()
// would end the name early.
bool ValidName(std::string_view name) { return !name.empty() && name.find('=') == std::string_view::npos && name.find('\0') == std::string_view::npos; }

}  // namespace

std::string GetEnv(std::string_view name) {
  if (!ValidName(name)) return std::string();
  // A string_view need not end in NUL, hence the temporary string.
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? std::string(value) : std::string();
}

bool HasEnv(std::string_view name) {
  return ValidName(name) && std::getenv(std::string(name).c_str()) != nullptr;
}

bool SetEnv(std::string_view name, std::string_view value) {
  if (!ValidName(name)) return false;
  return setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

bool UnsetEnv(std::string_view name) {
  return ValidName(name) && unsetenv(std::string(name).c_str()) == 0;
}

}  // namespace folix
