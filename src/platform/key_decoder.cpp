// The terminal key decoder.
#include "platform/key_decoder.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/field_text.h"
#include "platform/platform.h"

namespace folix {

namespace {

constexpr char kEscByte = 0x1B;
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kCtrlE = 0x05;
constexpr uint8_t kCtrlF = 0x06;
constexpr uint8_t kCtrlL = 0x0C;
constexpr uint8_t kCtrlR = 0x12;
constexpr uint8_t kCtrlT = 0x14;
constexpr uint8_t kCtrlU = 0x15;
constexpr uint8_t kShiftTabScan = 15;
constexpr char kPasteEnd[] = "\x1b[201~";
constexpr size_t kPasteEndLength = sizeof(kPasteEnd) - 1;
constexpr size_t kMaxPasteBytes = 1 << 20;

std::string Extended(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The scan code of F1..F10 (n from 1), 0 past F10.
uint8_t FunctionKeyScan(int n) { return n >= 1 && n <= 10 ? static_cast<uint8_t>(keys::kF1 + n - 1) : 0; }

// The key of a VT "ESC [ n ~" code: a scan code, or 0 for none.
uint8_t TildeKeyScan(int n, bool ctrl) {
  switch (n) {
    case 1: case 7: return ctrl ? keys::kCtrlHome : keys::kHome;
    case 4: case 8: return ctrl ? keys::kCtrlEnd : keys::kEnd;
    case 2: return keys::kIns;
    case 3: return keys::kDel;
    case 5: return keys::kPgUp;
    case 6: return keys::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return FunctionKeyScan(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKeyScan(n - 11);
    default: return 0;
  }
}

// The key of a final letter (CSI or SS3): a scan code, or 0 for none.
uint8_t LetterKeyScan(char final_byte, bool ctrl) {
  switch (final_byte) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return ctrl ? keys::kCtrlRight : keys::kRight;
    case 'D': return ctrl ? keys::kCtrlLeft : keys::kLeft;
    case 'H': return ctrl ? keys::kCtrlHome : keys::kHome;
    case 'F': return ctrl ? keys::kCtrlEnd : keys::kEnd;
    case 'P': case 'Q': case 'R': case 'S': return FunctionKeyScan(final_byte - 'P' + 1);
    case 'Z': return kShiftTabScan;
    default: return 0;
  }
}

// rxvt's Ctrl-arrows, ESC O a..d: a scan code, or 0 for none.
uint8_t RxvtCtrlArrowScan(char final_byte) {
  switch (final_byte) {
    case 'a': return keys::kUp;
    case 'b': return keys::kDown;
    case 'c': return keys::kCtrlRight;
    case 'd': return keys::kCtrlLeft;
    default: return 0;
  }
}

}  // namespace

std::vector<KeySequence> BuiltinKeySequences() {
  return {
      // The Linux console's F1-F5.
      {"\x1b[[A", Extended(keys::kF1)},
      {"\x1b[[B", Extended(60)},
      {"\x1b[[C", Extended(61)},
      {"\x1b[[D", Extended(62)},
      {"\x1b[[E", Extended(63)},
      // Alt-1, the alternative to F1 for terminals that keep F1 for help.
      {"\x1b" "1", Extended(keys::kF1)},
  };
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> table) {
  for (KeySequence& s : table) {
    if (s.input.size() >= 2 && s.input[0] == kEscByte) table_.push_back(std::move(s));
  }
  for (KeySequence& s : BuiltinKeySequences()) table_.push_back(std::move(s));
}

void KeyDecoder::Feed(std::string_view input) {
  in_.append(input);
  Decode(false);
}

void KeyDecoder::Flush() { Decode(true); }

int KeyDecoder::TakeByte() {
  if (out_.empty()) return -1;
  const int byte = out_.front();
  out_.pop_front();
  return byte;
}

bool KeyDecoder::TakeBreak() {
  const bool b = break_;
  break_ = false;
  return b;
}

bool KeyDecoder::TakePaste(std::string* text) {
  if (pastes_.empty()) return false;
  *text = std::move(pastes_.front());
  pastes_.pop_front();
  return true;
}

bool KeyDecoder::DecodePaste() {
  const size_t end = in_.find(kPasteEnd);
  // Short of the end, keep back what may be the start of the end sequence.
  const size_t take = end != std::string::npos ? end
                      : in_.size() > kPasteEndLength ? in_.size() - kPasteEndLength
                                                     : 0;
  paste_.append(in_, 0, std::min(take, kMaxPasteBytes - std::min(kMaxPasteBytes, paste_.size())));
  in_.erase(0, take);
  if (end == std::string::npos) return false;
  in_.erase(0, kPasteEndLength);
  in_paste_ = false;
  out_.push_back(keys::kExtended);
  out_.push_back(keys::kPasteMark);
  pastes_.push_back(PastedFieldText(paste_));
  paste_.clear();
  return true;
}

void KeyDecoder::Decode(bool flushing) {
  while (!in_.empty()) {
    if (in_paste_ && !DecodePaste()) return;
    if (in_.empty()) return;
    const uint8_t c = static_cast<uint8_t>(in_[0]);
    size_t used = 1;
    if (c == kEscByte) {
      const int n = DecodeEscape(flushing);
      if (n == 0) return;  // wait for the rest of the sequence
      if (n > 0) {
        used = static_cast<size_t>(n);
      } else {
        out_.push_back(keys::kEsc);
      }
    } else if (c >= 0x20 && c != 0x7F) {
      // A character, composed with the combining marks that came with it.
      char32_t cp = 0;
      const Utf8Step step = DecodeUtf8(in_, &cp, &used);
      if (step == Utf8Step::kIncomplete && !flushing) return;
      if (step == Utf8Step::kChar) {
        used = ComposedCharAt(in_, &cp);
        EmitChar(cp, false);
      }
      // Invalid bytes, and a character cut off at a flush, are dropped.
    } else {
      EmitControl(c);
    }
    in_.erase(0, used);
  }
}

int KeyDecoder::DecodeEscape(bool flushing) {
  size_t best = 0;
  const KeySequence* match = nullptr;
  bool longer_possible = false;
  for (const KeySequence& s : table_) {
    if (in_.size() >= s.input.size()) {
      if (s.input.size() > best && in_.compare(0, s.input.size(), s.input) == 0) {
        best = s.input.size();
        match = &s;
      }
    } else if (s.input.compare(0, in_.size(), in_) == 0) {
      longer_possible = true;
    }
  }
  if (longer_possible && !flushing) return 0;
  if (match != nullptr) {
    for (const char k : match->keys) out_.push_back(static_cast<uint8_t>(k));
    return static_cast<int>(best);
  }
  return DecodeGeneral(flushing);
}

int KeyDecoder::DecodeGeneral(bool flushing) {
  if (in_.size() < 2) return flushing ? -1 : 0;
  const char introducer = in_[1];
  if (introducer != '[' && introducer != 'O') return -1;
  std::vector<int> params;
  int value = -1;
  size_t i = 2;
  for (; i < in_.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(in_[i]);
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 99999) value = 99999;
    } else if (c == ';' || c == ':') {
      params.push_back(value);
      value = -1;
    } else if (c >= 0x3C && c <= 0x3F) {
      // private markers (<, =, >, ?): part of the sequence, no value
    } else if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
      params.push_back(value);
      EmitCsi(introducer, params, static_cast<char>(c));
      return static_cast<int>(i + 1);
    } else if (c >= 0x20 && c <= 0x2F) {
      // intermediate bytes: part of the sequence
    } else {
      return -1;  // a control byte inside: not a sequence after all
    }
  }
  return flushing ? -1 : 0;
}

void KeyDecoder::EmitCsi(char introducer, const std::vector<int>& params, char final_byte) {
  const int first = params.empty() ? -1 : params[0];
  const int modifier = params.size() >= 2 && params[1] >= 1 ? params[1] : 1;
  bool ctrl = ((modifier - 1) & 4) != 0;
  // rxvt marks Ctrl and Shift on ESC [ n ~ keys by the final byte.
  if (final_byte == '^' || final_byte == '@') ctrl = true;
  if (final_byte == '~' && first == 200 && params.size() == 1) {
    in_paste_ = true;  // the start of a bracketed paste
    return;
  }
  if (final_byte == '~' || final_byte == '^' || final_byte == '@' || final_byte == '$') {
    // xterm's modifyOtherKeys form: ESC [ 27 ; modifier ; code ~
    if (first == 27 && params.size() >= 3 && params[2] >= 0) {
      EmitChar(static_cast<char32_t>(params[2]), ctrl);
      return;
    }
    const uint8_t scan = TildeKeyScan(first, ctrl);
    if (scan != 0) EmitExtended(scan);
    return;
  }
  if (final_byte == 'u' && introducer == '[') {  // the CSI u form: ESC [ code ; modifier u
    if (first >= 0) EmitChar(static_cast<char32_t>(first), ctrl);
    return;
  }
  // SS3 keypad keys in application mode.
  if (introducer == 'O' && final_byte == 'M') {
    out_.push_back(keys::kEnter);
    return;
  }
  if (introducer == 'O' && final_byte >= 'j' && final_byte <= 'y') {
    EmitChar(static_cast<char32_t>(final_byte - 'j' + '*'), false);
    return;
  }
  // Focus and mouse reports and other letters land here as 0: dropped.
  const uint8_t scan = introducer == 'O' && RxvtCtrlArrowScan(final_byte) != 0
                           ? RxvtCtrlArrowScan(final_byte)
                           : LetterKeyScan(final_byte, ctrl);
  if (scan != 0) EmitExtended(scan);
}

void KeyDecoder::EmitChar(char32_t cp, bool ctrl) {
  if (cp < 0x80) {
    uint8_t c = static_cast<uint8_t>(cp);
    if (ctrl && ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z'))) c &= 0x1F;
    EmitControl(c);
    return;
  }
  const int byte = FieldByteOf(cp);
  if (byte >= 0) {
    out_.push_back(static_cast<uint8_t>(byte));
    return;
  }
  // A character without a code page 437 form of 32 or above (the pictures
  // of the control bytes among them: U+2190 would be ESC) still arrives, so
  // that the field it was typed into can say it cannot store it.
  EmitExtended(keys::kUncoded);
  out_.push_back(static_cast<uint8_t>(cp >> 16));
  out_.push_back(static_cast<uint8_t>(cp >> 8));
  out_.push_back(static_cast<uint8_t>(cp));
}

void KeyDecoder::EmitControl(uint8_t c) {
  switch (c) {
    case 0x00: return;  // would read as the start of an extended key
    case kCtrlC: break_ = true; return;
    case kCtrlF: EmitExtended(keys::kF1); return;
    // The Linux console sends Ctrl-Left, Ctrl-Right, Ctrl-Home and Ctrl-End
    // as the plain keys; these letters stand in for them everywhere.
    case kCtrlL: EmitExtended(keys::kCtrlLeft); return;
    case kCtrlR: EmitExtended(keys::kCtrlRight); return;
    case kCtrlT: EmitExtended(keys::kCtrlHome); return;
    case kCtrlE: EmitExtended(keys::kCtrlEnd); return;
    case 0x08: case 0x7F: out_.push_back(keys::kBackspace); return;
    case 0x0A: case 0x0D: out_.push_back(keys::kEnter); return;
    case kCtrlU: out_.push_back(keys::kBlankField); return;
    default: out_.push_back(c); return;
  }
}

std::string DecodeKeys(std::string_view input, const std::vector<KeySequence>& table,
                       bool* break_seen) {
  KeyDecoder decoder(table);
  decoder.Feed(input);
  decoder.Flush();
  std::string out;
  for (int b = decoder.TakeByte(); b >= 0; b = decoder.TakeByte()) out.push_back(static_cast<char>(b));
  const bool brk = decoder.TakeBreak();
  if (break_seen != nullptr) *break_seen = brk;
  return out;
}

}  // namespace folix
