// A fresh database in a temporary working directory for the store path's
// tests, with helpers to make clients and look into the indexes.
#ifndef FOLIX_TESTS_RECORDS_STORE_FIXTURE_H_
#define FOLIX_TESTS_RECORDS_STORE_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "support/headless.h"

namespace folix {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabaseFiles(Files(), "TEST");
    ASSERT_TRUE(EngineOk);
  }
  void TearDown() override { CloseDatabaseFiles(Files()); }

  static DatabaseFiles Files() { return CurrentDatabaseFiles(); }

  // A client as the entry form leaves it: every field blank-filled.
  static ClientRecord Client(const std::string& ref_no, const std::string& name,
                             const std::string& date = "19900105") {
    ClientRecord r;
    r.SetLink(0);
    BlankRecord(&r);
    r.RefNo.Set(ref_no);
    r.Name.Set(name + std::string(56 - name.size(), ' '));
    r.EntryDate.Set(date);
    r.Address1.Set("1 High Street" + std::string(43, ' '));
    return r;
  }

  // Inserts a client and returns its record number (0 when refused).
  static int32_t Add(const std::string& ref_no, const std::string& name,
                     const std::string& date = "19900105") {
    ClientRecord r = Client(ref_no, name, date);
    int32_t n = 0;
    return InsertClient(Files(), &r, &n) == StoreOutcome::kDone ? n : 0;
  }

  // Every entry of an index, in order.
  static std::vector<std::pair<std::string, int32_t>> Entries(IndexTree& index) {
    std::vector<std::pair<std::string, int32_t>> out;
    int32_t ref = 0;
    std::string key;
    ResetCursor(index);
    for (StepNext(index, ref, key); EngineOk; StepNext(index, ref, key)) {
      out.emplace_back(key, ref);
    }
    return out;
  }

  static ClientRecord Read(int32_t n) {
    ClientRecord r;
    ReadRecord(ClientData, n, &r);
    return r;
  }

  Headless h_;
};

}  // namespace folix

#endif  // FOLIX_TESTS_RECORDS_STORE_FIXTURE_H_
