// The two steps that adding another database and undeleting share: asking
// for a record number in a one-line box, and showing a client in the entry
// form to be stored with F1.
#ifndef FOLIX_UTILITY_RECORD_PROMPT_H_
#define FOLIX_UTILITY_RECORD_PROMPT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "store/client_record.h"

namespace folix {

// Asks for a record number with `label` in the box of the record prompts
// (no header, double frame), editing `text` (5 digits, the first one typed
// blanking it). A blank text is 0, unless `must_enter` refuses it ("MUS");
// a typed 0 or a number above `last` is refused with "IRN" and asked
// again. Returns false after Esc; else `*n` is the number and the box is
// gone, the work window cleared.
bool AskRecordNumber(std::string_view label, bool must_enter, int32_t last, std::string& text,
                     int32_t* n);

// Shows `record` as record number `rec_no` in the entry form and lets the
// user store it with F1 (the insert path; with `own_record`, back into
// record `rec_no` when that is a deleted client: RestoreOwnRecord); after a
// failed store (a duplicate RefNo) the form comes back, until the user
// stores or leaves with Esc. CurrentRecord, SavedRecord and CurrentRecNo
// are the same afterwards as before.
void StoreThroughEntryForm(const ClientRecord& record, int32_t rec_no, bool own_record);

}  // namespace folix

#endif  // FOLIX_UTILITY_RECORD_PROMPT_H_
