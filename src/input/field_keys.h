// The keys of the field editor: what each one does to the field being edited.
//
// Used by EditField only. The leave flags and messages are the editor's
// globals (input/field_editor.h, input/messages.h).
#ifndef FOLIX_INPUT_FIELD_KEYS_H_
#define FOLIX_INPUT_FIELD_KEYS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

// A field while it is edited. `work` always holds one character per mask
// letter; `cursor` is a value position, 1..work.size() + 1.
struct FieldEdit {
  std::string_view mask;
  std::string work;
  int cursor = 1;
  std::string start_value;  // the value when editing began (Ctrl-Home)
  bool start_clear = false; // ClearOnType when editing began
  bool leave = false;       // the key ends the field (unless refused)
  bool refused = false;     // this key was a character the field cannot store
  bool refusing = false;    // so was the key before: its message stands for both
};

// Acts on a plain key: a character 32..255 checked against the mask letter
// at the cursor, 127 (blank the field), Backspace, Enter and Esc. Other
// bytes do nothing. A character the letter refuses shows the letter's coded
// message; one that the free-text letter C cannot store (above 176, ß
// aside) says "Character "X" cannot be stored in this field" on the message
// line for the notice delay, without dropping the keys typed ahead, once
// for a run of such keys in a row.
void ActOnCharacter(FieldEdit& field, uint8_t ch);

// True when the plain character `ch` (32..176) typed at the cursor would go
// into the field or move the cursor as a separator of its mask: false past
// the last value position and where the mask letter refuses it.
bool TakesCharacter(const FieldEdit& field, uint8_t ch);

// Acts on an extended key given by its scan code: F1, the arrows, Home, End,
// Ins, Del, Ctrl-Left, Ctrl-Right, PgUp, PgDn, Ctrl-Home and Ctrl-End; and
// keys::kUncoded, a character without a code page 437 form, refused as a
// character no letter takes (C: "Character U+XXXX is not in the PC
// character set and cannot be stored", as above). Other scan codes do
// nothing.
void ActOnExtendedKey(FieldEdit& field, uint8_t scan);

}  // namespace folix

#endif  // FOLIX_INPUT_FIELD_KEYS_H_
