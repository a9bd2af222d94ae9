// The catalogue of coded error messages: three-letter codes and their texts.
#ifndef FOLIX_INPUT_MESSAGE_CODES_H_
#define FOLIX_INPUT_MESSAGE_CODES_H_

#include <string_view>

namespace folix {

struct MessageCode {
  const char* code;  // three upper-case letters
  const char* text;  // shown after "*** Error *** "
};

// Every code the program knows, including those no screen raises.
extern const MessageCode kMessageCodes[];
extern const int kMessageCodeCount;

// The entry of an exact three-letter code, or nullptr.
const MessageCode* FindMessageCode(std::string_view code);

}  // namespace folix

#endif  // FOLIX_INPUT_MESSAGE_CODES_H_
