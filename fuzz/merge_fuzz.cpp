// Adding another database whose data file is the input: every record of it
// is looked over, a damaged one is left out, and the current database must
// pass the check afterwards. Nothing may crash or touch memory out of
// bounds; a current database that fails the check stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/engine_error.h"
#include "fuzz/fuzz_support.h"
#include "store/client_store.h"
#include "store/database_check.h"
#include "store/database_files.h"
#include "store/merge_clients.h"
#include "store/other_database.h"

namespace folix {
namespace {

// The current database SHOP, open, with a few clients of its own (RefNos 1
// and 3, so that the other database's clients meet taken RefNos and free
// ones).
bool OpenShop() {
  DatabaseFiles files = CurrentDatabaseFiles();
  if (!CreateDatabaseFiles(files, "SHOP").Done()) return false;
  for (uint32_t ref : {1u, 3u}) {
    ClientRecord record{};
    BlankRecord(&record);
    SetFieldText(&record, ClientField::kName, "SHOP CLIENT");
    SetFieldText(&record, ClientField::kRefNo, RefNoText(ref));
    int32_t n = 0;
    if (!InsertClient(files, &record, &n).Done()) return false;
  }
  return true;
}

}  // namespace
}  // namespace folix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace folix;
  fuzz::StartInput();
  fuzz::PutFile("HOST.DBC", std::string_view(reinterpret_cast<const char*>(data), size));
  bool merged = false;
  fuzz::Guarded([&] {
    if (!OpenShop()) return;
    OtherDatabase other;
    if (OpenOtherDatabase(other, "HOST.DBC").Done()) {
      MergeClients(CurrentDatabaseFiles(), other, MergeHooks{});
      CloseOtherDatabase(other);
    }
    merged = CloseDatabaseFiles(CurrentDatabaseFiles()).Done();
  });
  if (merged && !CheckDatabase("SHOP").findings.empty()) std::abort();  // a damaged record got in
  return 0;
}
