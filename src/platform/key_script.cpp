// Parsing of key scripts.
#include "platform/key_script.h"

#include "base/strings.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "base/cp437.h"
#include "platform/platform.h"

namespace folix {

namespace {

// Turns the text of a key script into a flat list of steps in one pass from left to right.
// ParseKeyScript takes a bracketed name or one UTF-8 character at a time. Most names go to
// AddNamed, which tries the key table first, then events and names with an argument; paste and
// ahead stay in the main loop because they reach beyond their own bracket. Keys inside an <ahead>
// are appended as ordinary byte steps and folded into one step by CloseAhead. Errors throw, so the
// caller gets no partial list.
struct NamedKey {
  // In lower case, since AddNamed compares it with the lowered name.
  const char* name;
  int first;   // the byte, or keys::kExtended
  int second;  // the scan code after kExtended, or -1
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", keys::kEnter, -1},        {"esc", keys::kEsc, -1},
    {"tab", 9, -1},                     {"space", ' ', -1},
    {"bksp", keys::kBackspace, -1},     {"backspace", keys::kBackspace, -1},
    {"ctrl-u", keys::kBlankField, -1},  {"lt", '<', -1},
    {"gt", '>', -1},                    {"f1", 0, keys::kF1},
    {"f2", 0, 60},                      {"f3", 0, 61},
    {"f4", 0, 62},                      {"f5", 0, 63},
    {"f6", 0, 64},                      {"f7", 0, 65},
    {"f8", 0, 66},                      {"f9", 0, 67},
    {"f10", 0, 68},                     {"up", 0, keys::kUp},
    {"down", 0, keys::kDown},           {"left", 0, keys::kLeft},
    {"right", 0, keys::kRight},         {"home", 0, keys::kHome},
    {"end", 0, keys::kEnd},             {"pgup", 0, keys::kPgUp},
    {"pgdn", 0, keys::kPgDn},           {"ins", 0, keys::kIns},
    {"del", 0, keys::kDel},             {"ctrl-left", 0, keys::kCtrlLeft},
    {"ctrl-right", 0, keys::kCtrlRight}, {"ctrl-home", 0, keys::kCtrlHome},
    {"ctrl-end", 0, keys::kCtrlEnd},
};


// Reads a whole decimal or 0x hex number; throws on anything else.
int64_t ParseNumber(std::string_view text, std::string_view what) {
  int base = 10;
  // A bare "0x" stays in base 10, where parsing stops at the x and is refused below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first foreign character, so "12ms" is caught by the end check.
  // It also accepts a minus sign, hence the test for negative values.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
    throw std::invalid_argument("key script: bad number in <" + std::string(what) + ">");
  }
  return value;
}

ScriptStep Byte(int b) { return ScriptStep{ScriptStep::Kind::kByte, b, {}}; }

// The key bytes of the character `cp` as the terminal's key decoder gives
// them: one code page 437 byte, or kUncoded with the code point.
std::string CharacterKey(char32_t cp) {
  const int byte = cp < 0x80 ? static_cast<int>(cp) : UnicodeToCp437(cp);
  // Above ASCII, a result below 0x80 means no form or only a control code's picture, so the
  // character goes out uncoded. U+00E9 gives the one byte 0x82.
  if (cp < 0x80 || byte >= 0x80) return std::string(1, static_cast<char>(byte));
  // The list form keeps the leading zero byte, which would end a C string. U+20AC becomes 0,
  // kUncoded, 00 20 AC.
  return std::string{'\0', static_cast<char>(keys::kUncoded), static_cast<char>(cp >> 16),
                     static_cast<char>(cp >> 8), static_cast<char>(cp)};
}

// Appends the steps of one bracketed name (without the brackets); `ahead`
// tells that an <ahead> is open.
void AddNamed(std::string_view name, bool ahead, std::vector<ScriptStep>* steps) {
  const std::string lower = LowerCaseAscii(name);
  for (const NamedKey& k : kNamedKeys) {
    if (lower != k.name) continue;
    steps->push_back(Byte(k.first));
    if (k.second >= 0) steps->push_back(Byte(k.second));
    return;
  }
  if (lower == "ctrl-c" || lower == "ctrl-break" || lower == "sigint") {
    steps->push_back(ScriptStep{ScriptStep::Kind::kBreak, 0, {}});
  } else if (lower == "sigterm" || lower == "sighup") {
    steps->push_back(ScriptStep{ScriptStep::Kind::kTerminate, 0, {}});
  } else if (lower == "snap") {
    steps->push_back(ScriptStep{ScriptStep::Kind::kSnap, 0, {}});
  } else if (lower.rfind("snap ", 0) == 0) {
    // Cut from `name`, not `lower`, so the label keeps its case.
    steps->push_back(ScriptStep{ScriptStep::Kind::kSnap, 0, std::string(name.substr(5))});
  } else if (lower.rfind("wait ", 0) == 0) {
    steps->push_back(ScriptStep{ScriptStep::Kind::kWait, ParseNumber(name.substr(5), name), {}});
  } else if (lower.rfind("u+", 0) == 0) {
    // The added prefix selects base 16; <U+> leaves a bare "0x", which throws.
    const int64_t cp = ParseNumber("0x" + std::string(name.substr(2)), name);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      throw std::invalid_argument("key script: no such character <" + std::string(name) + ">");
    }
    const std::string key = CharacterKey(static_cast<char32_t>(cp));
    // CloseAhead accepts byte steps only, so inside an open <ahead> even a five-byte key is added
    // byte by byte. Elsewhere it becomes one step of its own, which keeps its bytes together.
    if (key.size() == 1 || ahead) {
      // Without the cast, 0x82 would become -126 where char is signed.
      for (char b : key) steps->push_back(Byte(static_cast<uint8_t>(b)));
    } else {
      steps->push_back(ScriptStep{ScriptStep::Kind::kAhead, 0, key});
    }
  } else if (lower.rfind("byte ", 0) == 0) {
    const int64_t b = ParseNumber(name.substr(5), name);
    if (b > 255) throw std::invalid_argument("key script: byte out of range in <" + std::string(name) + ">");
    steps->push_back(Byte(static_cast<int>(b)));
  } else {
    throw std::invalid_argument("key script: unknown key <" + std::string(name) + ">");
  }
}

// Zero can't mark "none open": an <ahead> at the start of a script begins at step 0.
constexpr size_t kNoAhead = static_cast<size_t>(-1);

// Turns the key steps from `first` on into one step of keys typed ahead.
void CloseAhead(size_t first, std::vector<ScriptStep>* steps) {
  ScriptStep ahead{ScriptStep::Kind::kAhead, 0, {}};
  for (size_t i = first; i < steps->size(); ++i) {
    // Waits, snapshots, breaks and pastes end up here when written inside an <ahead>.
    if ((*steps)[i].kind != ScriptStep::Kind::kByte) {
      throw std::invalid_argument("key script: only keys can be typed ahead");
    }
    ahead.label.push_back(static_cast<char>((*steps)[i].value));
  }
  if (ahead.label.empty()) throw std::invalid_argument("key script: <ahead> without keys");
  // The folded steps give way to the single one: <ahead>ab<F1></ahead> shrinks from four byte
  // steps to one whose label holds 97, 98, 0, 59.
  steps->resize(first);
  steps->push_back(std::move(ahead));
}

}  // namespace

std::vector<ScriptStep> ParseKeyScript(std::string_view script) {
  std::vector<ScriptStep> steps;
  size_t ahead_from = kNoAhead;  // the first step of an open <ahead>
  size_t pos = 0;
  while (pos < script.size()) {
    if (script[pos] == '<') {
      const size_t close = script.find('>', pos + 1);
      if (close == std::string_view::npos) {
        throw std::invalid_argument("key script: '<' without '>' (type a '<' as <lt>)");
      }
      const std::string_view name = script.substr(pos + 1, close - pos - 1);
      if (LowerCaseAscii(name) == "paste") {
        const size_t end = script.find("</paste>", close + 1);
        if (end == std::string_view::npos) throw std::invalid_argument("key script: <paste> without </paste>");
        steps.push_back(ScriptStep{ScriptStep::Kind::kPaste, 0,
                                   std::string(script.substr(close + 1, end - close - 1))});
        // 8 is the length of "</paste>".
        pos = end + 8;
        continue;
      }
      if (LowerCaseAscii(name) == "ahead") {
        if (ahead_from != kNoAhead) throw std::invalid_argument("key script: <ahead> inside <ahead>");
        ahead_from = steps.size();
      } else if (LowerCaseAscii(name) == "/ahead") {
        if (ahead_from == kNoAhead) throw std::invalid_argument("key script: </ahead> without <ahead>");
        CloseAhead(ahead_from, &steps);
        ahead_from = kNoAhead;
      } else {
        AddNamed(name, ahead_from != kNoAhead, &steps);
      }
      pos = close + 1;
      continue;
    }
    char32_t cp = 0;
    size_t used = 0;
    const Utf8Step step = DecodeUtf8(script.substr(pos), &cp, &used);
    // Plain ASCII, control bytes included, types itself.
    const int byte = step != Utf8Step::kChar ? -1 : cp < 0x80 ? static_cast<int>(cp) : UnicodeToCp437(cp);
    // Negative for malformed UTF-8 as well as for a character without a form.
    if (byte < 0) {
      throw std::invalid_argument("key script: character without a code page 437 form at offset " +
                                  std::to_string(pos));
    }
    steps.push_back(Byte(byte));
    // Counts input bytes, not characters: ô moves on by 2.
    pos += used;
  }
  // Only the end of the script shows that an <ahead> was left open.
  if (ahead_from != kNoAhead) throw std::invalid_argument("key script: <ahead> without </ahead>");
  return steps;
}

}  // namespace folix
