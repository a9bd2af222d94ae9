// The environment: a variable by name, and the program's own environment,
// which every child it starts inherits (the PROMPT mark of the shell started
// from the utility menu lives there; see SetShellPrompt in files.h).
#ifndef FOLIX_PLATFORM_DOS_ENV_H_
#define FOLIX_PLATFORM_DOS_ENV_H_

#include <string>
#include <string_view>

namespace folix {

// The value of `name`, "" when it is not set (as DOS GetEnv gives it).
std::string GetEnv(std::string_view name);
// True when `name` is set, even to "".
bool HasEnv(std::string_view name);
// Sets or removes `name` in the program's own environment. A name that is
// empty or holds '=' is refused (false).
bool SetEnv(std::string_view name, std::string_view value);
bool UnsetEnv(std::string_view name);

}  // namespace folix

#endif  // FOLIX_PLATFORM_DOS_ENV_H_
