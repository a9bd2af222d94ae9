// vCard text as address books write it: cards of content lines
// ("NAME;PARAM=VALUE:value"), long lines folded, values escaped.
//
// The reader takes vCard 2.1, 3.0 and 4.0 as phones and mail programs
// write them: lines ended by CR LF, LF or CR; folded lines (a line that
// starts with a blank or a tab continues the one before); quoted-printable
// values with their soft line breaks ("=" at the end of a line); CHARSET
// parameters UTF-8, ISO-8859-1 (Latin-1), US-ASCII and Windows-1252; bare
// type parameters of 2.1 ("TEL;WORK;VOICE:"); several cards per text. It
// never trusts the text: any byte sequence gives cards and problems, never
// a crash, and the work is linear in the size of the text.
//
// The writer makes vCard 4.0 lines: CR LF, folded after at most 75 octets
// without splitting a UTF-8 character.
#ifndef FOLIX_EXCHANGE_VCARD_H_
#define FOLIX_EXCHANGE_VCARD_H_

#include <cstring>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folix {

// The bytes a card's names, parameters and values are views of: blocks
// that never move once written, so that a view stays valid as long as the
// card that holds the text, moved or not. The reader builds each line in
// place here and hands out views of it.
class VcardText {
 public:
  VcardText() = default;
  VcardText(VcardText&&) noexcept = default;
  VcardText& operator=(VcardText&&) noexcept = default;
  VcardText(const VcardText&) = delete;
  VcardText& operator=(const VcardText&) = delete;

  // Forgets every text; the first block stays for the next card.
  void Clear();
  // Starts a new text after the last one.
  void Begin() {
    if (blocks_.empty()) AddFirstBlock();
    start_ = blocks_[current_].used;
  }
  // Appends `n` bytes at `p` to the text begun.
  void Append(const char* p, size_t n) {
    if (n == 0) return;
    Block& block = blocks_[current_];
    if (block.capacity - block.used < n) return AppendWithRoom(p, n);
    std::memcpy(block.bytes.get() + block.used, p, n);
    block.used += n;
  }
  // The text begun, as far as it goes; writable until End.
  char* data() { return blocks_[current_].bytes.get() + start_; }
  size_t size() const { return blocks_.empty() ? 0 : blocks_[current_].used - start_; }
  // Cuts the text begun to its first `n` bytes (n <= size()).
  void Resize(size_t n) { blocks_[current_].used = start_ + n; }
  // Ends the text begun, keeping its first `keep` bytes (the rest is room
  // for the next); a view of what is kept.
  std::string_view End(size_t keep);
  // `s` copied here whole: a view of the copy.
  std::string_view Copy(std::string_view s);

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    size_t used = 0;
  };
  static constexpr size_t kBlock = 64 << 10;

  void AddFirstBlock();
  // Append for a text that needs more room than its block has.
  void AppendWithRoom(const char* p, size_t n);

  std::vector<Block> blocks_;
  size_t current_ = 0;  // the block of the text begun
  size_t start_ = 0;    // where in it the text begun starts
};

// One property of a card. The views are of the card's own text.
struct VcardProperty {
  int line = 0;            // the line it starts on, from 1
  std::string_view name;   // upper case, without its group ("item1.TEL" -> "TEL")
  // Parameters as (NAME in upper case, value as written, quotes removed); a
  // bare 2.1 parameter ("WORK") is ("TYPE", "WORK").
  std::vector<std::pair<std::string_view, std::string_view>> params;
  // The value in UTF-8 with its escapes (\n, \,, \;, \\) still in it:
  // quoted-printable decoded and a CHARSET converted. Empty when `problem`
  // is set.
  std::string_view value;
  std::string problem;  // why the value could not be read, or ""
};

// One card: the properties between BEGIN:VCARD and END:VCARD. A card nested
// in it as the value of 2.1's AGENT (right after "AGENT:", or on its line,
// "AGENT:BEGIN:VCARD") belongs to that property: its lines are left out and
// it is no card of its own. Any other BEGIN:VCARD in a card closes the card
// that never ended and starts the next. A copy holds a text of its own.
struct VcardCard {
  VcardCard() = default;
  VcardCard(VcardCard&&) noexcept = default;
  VcardCard& operator=(VcardCard&&) noexcept = default;
  VcardCard(const VcardCard& other);
  VcardCard& operator=(const VcardCard& other);

  int line = 0;        // the line of its BEGIN:VCARD
  bool ended = false;  // false when the text ended before END:VCARD
  std::vector<VcardProperty> properties;
  std::vector<std::string> problems;  // "line N: ..." for lines that are no property
  VcardText text;                     // what the properties' views are of
};

// Reads the cards of a stream one after the other, each as soon as its
// END:VCARD (or the next card's BEGIN, or the end of the stream) is read, so
// that a file of any size costs the memory of one card. A logical line
// longer than kMaxVcardLine bytes keeps its name and parameters, its value
// is left out (its property's `problem` says so).
class VcardReader {
 public:
  static constexpr size_t kMaxVcardLine = size_t{4} << 20;

  explicit VcardReader(std::istream& in) : in_(in) {}
  VcardReader(const VcardReader&) = delete;
  VcardReader& operator=(const VcardReader&) = delete;

  // The next card into `card` (what it held is overwritten, in its
  // buffers); false at the end of the stream. Lines outside a card that are
  // not blank are appended to `stray` ("line N: ...") and otherwise ignored.
  bool Next(VcardCard* card, std::vector<std::string>* stray);

 private:
  // Makes chunk_ hold unread text, reading what the stream has ready; false
  // at the end of the stream.
  bool Fill() { return chunk_pos_ < chunk_size_ || Refill(); }
  bool Refill();
  // True when the physical line ahead starts with END:VCARD.
  bool CardEndAhead();
  // Appends the rest of the physical line ahead to the text begun in
  // `text`, as far as `limit` bytes in all (what is beyond sets `cut`), and
  // reads past its line end; the line itself gives at most `own_limit`.
  void TakePhysical(VcardText* text, size_t limit, size_t own_limit, bool* cut);
  // Begins the next logical line in `text`, unfolded; false at the end.
  bool Logical(VcardText* text, int* number, bool* cut);

  static constexpr std::streamsize kChunk = 64 << 10;

  std::istream& in_;
  static constexpr std::string_view kEndMark = "END:VCARD";

  std::string chunk_;     // text read from the stream: chunk_size_ bytes, used up to chunk_pos_
  size_t chunk_size_ = 0;
  size_t chunk_pos_ = 0;
  int next_number_ = 1;   // the number of the physical line ahead
  bool begun_ = false;    // a BEGIN:VCARD read that starts the next card
  int begun_line_ = 0;
  std::string converted_;  // a value converted from its CHARSET
  std::string outside_;    // a line outside a card, as written
  size_t first_colon_ = 0;  // the value's colon in the logical line's first physical line, or npos
  bool first_quotes_ = false;  // a quote before it
};

// The cards of `text` (VcardReader over the whole text).
std::vector<VcardCard> ReadVcards(std::string_view text, std::vector<std::string>* stray);

// True when `prop` has TYPE `type` (any case; TYPE=work,voice holds both).
bool HasType(const VcardProperty& prop, std::string_view type);
// The value of parameter `name` (upper case), or "" when it has none.
std::string_view ParamValue(const VcardProperty& prop, std::string_view name);

// A text value with its escapes resolved: backslash-n (or N) is a line end,
// a backslash before a comma, semicolon, colon or backslash gives that
// character; any other backslash stays as written.
std::string UnescapeText(std::string_view value);
// The components of a structured value (N, ADR, ORG), split at each ';'
// that no backslash escapes, each unescaped.
std::vector<std::string> SplitComponents(std::string_view value);

// `text` escaped for a component of a structured value (N, ADR, ORG):
// backslash, comma, semicolon and line ends escaped.
std::string EscapeText(std::string_view text);
// `text` escaped for a value of one text (FN, NOTE, EMAIL, a text TEL or
// RELATED): only what such a value requires, backslash, comma and line
// ends, so that readers that take it as plain text (Thunderbird's) show no
// stray backslash before a semicolon.
std::string EscapeTextValue(std::string_view text);
// EscapeText(text) (with `semicolon`) or EscapeTextValue(text) (without)
// written at `out`, which has room for 2 * text.size() bytes, no more are
// written; returns the end of what it wrote.
char* WriteEscapedText(std::string_view text, bool semicolon, char* out);
// EscapeText(text) and EscapeTextValue(text) appended to `out`.
void AppendEscapedText(std::string_view text, std::string* out);
void AppendEscapedTextValue(std::string_view text, std::string* out);

// The longest line a card has, in octets, without its CR LF.
constexpr size_t kMaxVcardLineOctets = 75;

// The content line `line` (UTF-8) with CR LF, folded so that no line is
// longer than kMaxVcardLineOctets: each continuation starts with one blank.
std::string FoldLine(std::string_view line);
// FoldLine(line) appended to `out`.
void AppendFoldedLine(std::string_view line, std::string* out);

}  // namespace folix

#endif  // FOLIX_EXCHANGE_VCARD_H_
