// Client records for tests: a blank record in use with a name, a RefNo and
// an entry date, every text blank-filled as the entry form keeps it.
#ifndef FOLIX_TESTS_SUPPORT_CLIENT_FIXTURE_H_
#define FOLIX_TESTS_SUPPORT_CLIENT_FIXTURE_H_

#include <cstdint>
#include <string>

#include "records/client_record.h"

namespace folix {

inline ClientRecord MakeClient(const std::string& name, uint32_t ref_no,
                               const std::string& entry_date = "20240115") {
  ClientRecord r{};
  BlankRecord(&r);
  r.SetLink(0);
  SetFieldText(&r, ClientField::kName, name + std::string(56 - name.size(), ' '));
  SetFieldText(&r, ClientField::kRefNo, RefNoText(ref_no));
  SetFieldText(&r, ClientField::kEntryDate, entry_date);
  return r;
}

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_CLIENT_FIXTURE_H_
