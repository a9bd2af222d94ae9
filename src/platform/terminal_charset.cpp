// The terminal's character set, through iconv.
#include "platform/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "base/cp437.h"
#include "base/strings.h"

namespace folix {

namespace {

// What iconv_open gives when it fails.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr size_t kIconvFailed = static_cast<size_t>(-1);

// The VT100 line drawing letters of the code page 437 characters 0xB0 to
// 0xDA: the shades as the checker board, every frame piece as the single
// line piece of its shape.
constexpr char kFrameLetters[] =
    "aaaxuuukkuxkjjjk"  // 0xB0 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "mvwtqnttmlvwtqnv"  // 0xC0 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "vwwmmllnnjl";      // 0xD0 ╨╤╥╙╘╒╓╫╪┘┌

TerminalGlyph Line(char letter) { return {TerminalGlyph::kLineDrawing, static_cast<char32_t>(letter)}; }

// How the code page 437 character `byte` is drawn by other means than its
// own glyph: line drawing, a block, or kMissing.
TerminalGlyph StandIn(uint8_t byte) {
  if (byte >= 0xB0 && byte <= 0xDA) return Line(kFrameLetters[byte - 0xB0]);
  switch (byte) {
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:  // █▄▌▐▀
      return {TerminalGlyph::kBlock, U' '};
    case 0x04: return Line('`');             // ♦ the diamond
    case 0x07: case 0xF9: return Line('~');  // • ∙ the bullet
    case 0x9C: return Line('}');             // £
    case 0xE3: return Line('{');             // π
    case 0xF1: return Line('g');             // ±
    case 0xF2: return Line('z');             // ≥
    case 0xF3: return Line('y');             // ≤
    case 0xF8: return Line('f');             // °
    default: return {TerminalGlyph::kMissing, U'?'};
  }
}

// `name` lower-cased without '-' and '_': "UTF-8" and "utf8" alike.
std::string FoldedName(std::string_view name) {
  std::string folded = LowerCaseAscii(name);
  std::erase_if(folded, [](char c) { return c == '-' || c == '_'; });
  return folded;
}

// True for the names of UTF-8 and of the ASCII the C locale gives.
bool TakenAsUtf8(std::string_view codeset) {
  const std::string folded = FoldedName(codeset);
  return folded.empty() || folded == "utf8" || folded == "ansix3.41968" || folded == "ascii" ||
         folded == "usascii";
}

// Runs `cd` over `in`, appending what it gives to `out`; stops at the first
// byte it cannot convert. Returns the bytes of `in` left unconverted, and
// the reason in `error` (0 when none are left).
size_t Convert(iconv_t cd, std::string_view in, std::string* out, int* error) {
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  *error = 0;
  while (left > 0) {
    char buffer[512];
    char* dst = buffer;
    size_t room = sizeof buffer;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    out->append(buffer, static_cast<size_t>(dst - buffer));
    if (r != kIconvFailed) break;
    if (errno == E2BIG) continue;
    *error = errno;
    break;
  }
  return left;
}

}  // namespace

struct TerminalCharset::Converter {
  iconv_t to_utf8 = kNoConverter;
  iconv_t from_utf8 = kNoConverter;
  ~Converter() {
    if (to_utf8 != kNoConverter) iconv_close(to_utf8);
    if (from_utf8 != kNoConverter) iconv_close(from_utf8);
  }
  // The character `cp` in the set appended to `out`; false when the set
  // lacks it.
  bool Encode(char32_t cp, std::string* out) const {
    std::string utf8;
    AppendUtf8(cp, &utf8);
    iconv(from_utf8, nullptr, nullptr, nullptr, nullptr);
    std::string bytes;
    int error = 0;
    if (Convert(from_utf8, utf8, &bytes, &error) != 0 || error != 0) return false;
    // A stateful set closes its shift state.
    char buffer[16];
    char* dst = buffer;
    size_t room = sizeof buffer;
    if (iconv(from_utf8, nullptr, nullptr, &dst, &room) != kIconvFailed) {
      bytes.append(buffer, static_cast<size_t>(dst - buffer));
    }
    out->append(bytes);
    return true;
  }
};

TerminalCharset::TerminalCharset() { BuildGlyphs(); }

TerminalCharset::TerminalCharset(std::string_view codeset) {
  if (!TakenAsUtf8(codeset)) {
    const std::string name(codeset);
    auto converter = std::make_unique<Converter>();
    converter->to_utf8 = iconv_open("UTF-8", name.c_str());
    converter->from_utf8 = iconv_open(name.c_str(), "UTF-8");
    if (converter->to_utf8 != kNoConverter && converter->from_utf8 != kNoConverter) {
      converter_ = std::move(converter);
      name_ = name;
    }
  }
  BuildGlyphs();
}

TerminalCharset::~TerminalCharset() = default;
TerminalCharset::TerminalCharset(TerminalCharset&&) noexcept = default;
TerminalCharset& TerminalCharset::operator=(TerminalCharset&&) noexcept = default;

void TerminalCharset::BuildGlyphs() {
  for (int byte = 0; byte < 256; ++byte) {
    const uint8_t b = static_cast<uint8_t>(byte);
    const char32_t glyph = Cp437Glyph(b);
    std::string ignored;
    const bool shown = converter_ == nullptr || converter_->Encode(glyph, &ignored);
    glyphs_[b] = shown ? TerminalGlyph{TerminalGlyph::kText, glyph} : StandIn(b);
  }
}

std::string TerminalCharset::DecodeInput(std::string_view bytes) {
  if (converter_ == nullptr) return std::string(bytes);
  std::string in = std::move(pending_);
  pending_.clear();
  in.append(bytes);
  std::string out;
  std::string_view rest(in);
  while (!rest.empty()) {
    int error = 0;
    rest.remove_prefix(rest.size() - Convert(converter_->to_utf8, rest, &out, &error));
    if (error == EINVAL) {  // the start of a character whose rest is to come
      pending_.assign(rest);
      break;
    }
    if (error != 0 && !rest.empty()) {  // no character of the set: dropped
      rest.remove_prefix(1);
      iconv(converter_->to_utf8, nullptr, nullptr, nullptr, nullptr);
    }
  }
  // A set with combining marks (CP1258) holds the last letter back for a
  // mark that may follow: a key typed arrives now, not with the next one.
  char held[16];
  char* dst = held;
  size_t room = sizeof held;
  if (iconv(converter_->to_utf8, nullptr, nullptr, &dst, &room) != kIconvFailed) {
    out.append(held, static_cast<size_t>(dst - held));
  }
  return out;
}

std::string TerminalCharset::EncodeText(std::string_view utf8) const {
  if (converter_ == nullptr) return std::string(utf8);
  std::string out;
  while (!utf8.empty()) {
    char32_t cp = 0;
    size_t used = 1;
    if (DecodeUtf8(utf8, &cp, &used) != Utf8Step::kChar) {
      used = 1;
      out.push_back('?');
    } else if ((cp >= 0x80 && cp <= 0x9F) || !converter_->Encode(cp, &out)) {
      // A C1 character would be the set's control byte.
      out.push_back('?');
    }
    utf8.remove_prefix(used);
  }
  return out;
}

TerminalCharset LocaleTerminalCharset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* name = nl_langinfo(CODESET);
    if (name != nullptr) codeset = name;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return TerminalCharset(codeset);
}

TerminalCharset UseLocaleCharset() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  TerminalCharset charset(codeset != nullptr ? codeset : "");
  if (charset.IsUtf8() && FoldedName(codeset != nullptr ? codeset : "") != "utf8") {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }
  return charset;
}

}  // namespace folix
