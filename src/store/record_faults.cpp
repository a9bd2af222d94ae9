// The faults of a stored client record.
#include "store/record_faults.h"

#include <algorithm>

#include "base/dates.h"
#include "base/field_text.h"

namespace folix {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// The faults of the field loop come first, then RefNo, then EntryDate; DamageOf relies on this
// order for its first fault.
std::vector<RecordFault> ClientRecordFaults(const ClientRecord& r) {
  std::vector<RecordFault> faults;
  for (int f = 0; f < kClientFieldCount; ++f) {
    const ClientField field = static_cast<ClientField>(f);
    // The length is taken from the raw byte at the field's offset, so a value above the capacity
    // is seen as stored.
    const size_t length = reinterpret_cast<const uint8_t*>(&r)[ClientFieldOffset(field)];
    if (length > ClientFieldCapacity(field)) {
      faults.push_back({"length byte", std::string(ClientFieldName(field)) + " has length " + std::to_string(length) +
                                           ", above its " + std::to_string(ClientFieldCapacity(field))});
    }
    const std::string_view text = FieldText(r, field);
    const auto control =
        std::find_if(text.begin(), text.end(), [](char c) { return IsControlByte(static_cast<uint8_t>(c)); });
    // Only the first control character of a field is reported, counted from 1: one at index 2 is
    // given as position 3. A field with a bad length can add this fault as well.
    if (control != text.end()) {
      faults.push_back({"control character", std::string(ClientFieldName(field)) + " holds the control character " +
                                                 std::to_string(static_cast<uint8_t>(*control)) + " at position " +
                                                 std::to_string(control - text.begin() + 1)});
    }
  }
  uint32_t ref_no = 0;
  // The range is tested only after the parse succeeded, so ref_no holds a parsed number by then.
  if (!ParseRefNo(r.RefNo.View(), &ref_no) || ref_no < 1 || ref_no > kMaxRefNo) {
    faults.push_back({"RefNo", "RefNo " + Quoted(r.RefNo.View()) + " is not a number from 1 to 65535"});
  }
  CalendarDate date;
  if (!IsBlankDate(r.EntryDate.View()) && !ParseStoredDate(r.EntryDate.View(), &date)) {
    faults.push_back({"EntryDate", "EntryDate " + Quoted(r.EntryDate.View()) + " is not a date that exists"});
  }
  return faults;
}

std::optional<RecordFault> DamageOf(const ClientRecord& record) {
  for (RecordFault& fault : ClientRecordFaults(record)) {
    // The test is on the kind, not the field: a control character inside RefNo still counts as
    // damage, while a plain RefNo of 0 gives nullopt. The string must stay equal to the kind
    // pushed above.
    if (fault.kind != "RefNo") return std::move(fault);
  }
  return std::nullopt;
}

}  // namespace folix
