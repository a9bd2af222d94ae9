// Standard output and standard error as a terminal takes them.
#include "platform/terminal_text.h"

#include <unistd.h>

#include <utility>

namespace folix {

namespace {

constexpr size_t kDrainBytes = 4096;

// The set of the user's locale, read once.
const TerminalCharset& LocaleSet() {
  static const TerminalCharset charset = LocaleTerminalCharset();
  return charset;
}

// True when text for `fd` must be converted.
bool Converts(int fd) { return isatty(fd) == 1 && !LocaleSet().IsUtf8(); }

// The length of `text` without a UTF-8 character cut off at its end.
size_t WholeCharacters(std::string_view text) {
  for (size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    const auto b = static_cast<unsigned char>(text[text.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? text.size() - back : text.size();
  }
  return text.size();
}

}  // namespace

std::string TextFor(int fd, std::string_view utf8) {
  return Converts(fd) ? LocaleSet().EncodeText(utf8) : std::string(utf8);
}

bool StandardOutputConverts() { return Converts(STDOUT_FILENO); }

const std::string& LocaleCharsetName() { return LocaleSet().Name(); }

TerminalTextBuffer::TerminalTextBuffer(std::streambuf* target, TerminalCharset charset)
    : target_(target), charset_(std::move(charset)) {}

TerminalTextBuffer::~TerminalTextBuffer() { Drain(true); }

TerminalTextBuffer::int_type TerminalTextBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  waiting_.push_back(traits_type::to_char_type(c));
  if (waiting_.size() >= kDrainBytes && !Drain(false)) return traits_type::eof();
  return c;
}

std::streamsize TerminalTextBuffer::xsputn(const char* s, std::streamsize n) {
  waiting_.append(s, static_cast<size_t>(n));
  if (waiting_.size() >= kDrainBytes && !Drain(false)) return 0;
  return n;
}

int TerminalTextBuffer::sync() { return Drain(true) && target_->pubsync() == 0 ? 0 : -1; }

bool TerminalTextBuffer::Drain(bool all) {
  const size_t whole = all ? waiting_.size() : WholeCharacters(waiting_);
  const std::string text = charset_.EncodeText(std::string_view(waiting_).substr(0, whole));
  waiting_.erase(0, whole);
  return target_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
         static_cast<std::streamsize>(text.size());
}

}  // namespace folix
