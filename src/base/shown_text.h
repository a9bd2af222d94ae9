// Text from outside as a message shows it: never a control to the terminal.
//
// A file name, an argument or a value from a file reaches standard error
// and the screen only as characters that show: control characters (C0 and
// C1), format characters such as U+202E (right-to-left override, which
// would turn the rest of the line around), line and paragraph separators,
// and bytes that are no UTF-8 never pass as they are.
#ifndef FOLIX_BASE_SHOWN_TEXT_H_
#define FOLIX_BASE_SHOWN_TEXT_H_

#include <string>
#include <string_view>

namespace folix {

// True for a character a terminal shows as a character: not a control, a
// format character, a line or paragraph separator, a surrogate, a
// private-use or an unassigned code.
bool IsShowableChar(char32_t cp);

// `utf8` as a message names a file or an argument, the way ls(1) quotes a
// name: as it is when every character shows; otherwise in single quotes,
// each byte that does not show as a C escape (\a \b \t \n \v \f \r, else
// three octal digits: ESC is \033, U+202E \342\200\256), a backslash
// doubled and a quote as '\''.
std::string QuotedName(std::string_view utf8);
// `utf8` in single quotes, escaped inside as QuotedName escapes it.
std::string QuotedText(std::string_view utf8);

// `utf8` with each character that does not show, and each byte that is no
// UTF-8, written as '?': the last guard of a line written to a terminal.
std::string ShowableText(std::string_view utf8);

}  // namespace folix

#endif  // FOLIX_BASE_SHOWN_TEXT_H_
