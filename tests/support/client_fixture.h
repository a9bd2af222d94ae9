// Client records for tests: a blank record in use with a name, a RefNo and
// an entry date, every text blank-filled as the entry form keeps it; and a
// small database of numbered clients.
#ifndef FOLIX_TESTS_SUPPORT_CLIENT_FIXTURE_H_
#define FOLIX_TESTS_SUPPORT_CLIENT_FIXTURE_H_

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"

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

// Database `base` in the working directory with the clients "CLIENT 1" to
// "CLIENT count", RefNo 1 to count (other fields blank), closed again.
inline void MakeDatabase(const std::string& base, int count) {
  CreateDatabaseFiles(CurrentDatabaseFiles(), base);
  for (int i = 1; i <= count; ++i) {
    ClientRecord r{};
    BlankRecord(&r);
    r.SetLink(0);
    SetFieldText(&r, ClientField::kName, "CLIENT " + std::to_string(i));
    SetFieldText(&r, ClientField::kRefNo, RefNoText(static_cast<uint32_t>(i)));
    int32_t n = 0;
    EXPECT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
  }
  CloseDatabaseFiles(CurrentDatabaseFiles());
  ResetDatabaseFilesState();
}

// Database `base` in the working directory with a client "`base` n" of
// RefNo n for each n of `refs` (records 1, 2, ... in that order), then the
// records `deleted` deleted in that order; closed again. Works on handles of
// its own, so a database open in the program-wide handles stays open.
inline void MakeClientsDatabase(const std::string& base, const std::vector<uint32_t>& refs,
                                const std::vector<int32_t>& deleted = {}) {
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  DatabaseFiles files{data, ref_index, date_index, name_index};
  CreateDatabaseFiles(files, base);
  for (uint32_t ref : refs) {
    ClientRecord r = MakeClient(base + " " + std::to_string(ref), ref);
    int32_t n = 0;
    EXPECT_EQ(InsertClient(files, &r, &n), StoreOutcome::kDone);
  }
  for (int32_t n : deleted) EXPECT_EQ(DeleteClient(files, n, nullptr), StoreOutcome::kDone);
  CloseDatabaseFiles(files);
}

// The fields of a client that a damaged or hostile data file may hold:
// control bytes that would act on a terminal or a printer.
struct HostileFields {
  std::string name = "Evil Inc" + std::string(8, '\b') + "Acme Ltd";
  std::string address1 = "IBAN DE99 666\r    Address line 1: IBAN DE12 345";
  std::string address2 = "\x1b[2J\x1b]0;pwn\x07\x1b]52;c;ZWNobyBoaQ==\x07\x9b" "2J";
  std::string address3 = std::string("NUL\0here\x0c\x7f", 10);
  std::string contact = std::string(40, '\n');
  std::string remarks1 = std::string(20, '\a');
};

// Database `base` in the working directory with one client, RefNo 7, whose
// fields hold the HostileFields, written straight into the files; closed
// again.
inline void MakeHostileDatabase(const std::string& base) {
  const HostileFields f;
  CreateDatabaseFiles(CurrentDatabaseFiles(), base);
  ClientRecord r = MakeClient(f.name, 7);
  SetFieldText(&r, ClientField::kAddress1, f.address1);
  SetFieldText(&r, ClientField::kAddress2, f.address2);
  SetFieldText(&r, ClientField::kAddress3, f.address3);
  SetFieldText(&r, ClientField::kContact, f.contact);
  SetFieldText(&r, ClientField::kRemarks1, f.remarks1);
  int32_t n = 0;
  EXPECT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
  CloseDatabaseFiles(CurrentDatabaseFiles());
  ResetDatabaseFilesState();
}

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_CLIENT_FIXTURE_H_
