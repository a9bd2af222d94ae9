// vCards from the input: read, each card that fits stored as a client, the
// clients written as vCards and read again. Nothing may crash or touch
// memory out of bounds; a database that fails the check, or a written card
// that the reader does not take back as one card that fits, with its name,
// RefNo and phones as they were, stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_error.h"
#include "exchange/client_vcard.h"
#include "exchange/vcard.h"
#include "fuzz/fuzz_support.h"
#include "store/client_store.h"
#include "store/database_check.h"
#include "store/database_files.h"

namespace folix {
namespace {

constexpr int kMostCards = 200;  // a bound on the work of one input

// The cards of `text`, as the import reads them.
std::vector<VcardCard> ReadAll(std::string_view text) {
  std::istringstream in{std::string(text)};
  VcardReader reader(in);
  std::vector<VcardCard> cards;
  std::vector<std::string> stray;
  VcardCard card;
  while (static_cast<int>(cards.size()) < kMostCards && reader.Next(&card, &stray)) cards.push_back(card);
  return cards;
}


}  // namespace
}  // namespace folix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace folix;
  fuzz::StartInput();
  const std::vector<VcardCard> cards = ReadAll(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<ClientRecord> stored;
  bool closed = false;
  fuzz::Guarded([&] {
    DatabaseFiles files = CurrentDatabaseFiles();
    if (!CreateDatabaseFiles(files, "CARDS").Done()) return;
    uint32_t next = 1;
    for (const VcardCard& card : cards) {
      CardClient client = CardToClient(card);
      if (!client.errors.empty()) continue;
      if (!client.has_ref_no) client.record.RefNo.Set(RefNoText(next++ % kMaxRefNo + 1));
      int32_t n = 0;
      if (InsertClient(files, &client.record, &n).Done()) stored.push_back(client.record);
    }
    closed = CloseDatabaseFiles(files).Done();
  });
  if (closed && !CheckDatabase("CARDS").findings.empty()) std::abort();
  for (const ClientRecord& record : stored) {
    const std::vector<VcardCard> again = ReadAll(RecordToVcard(record));
    if (again.size() != 1) std::abort();
    const CardClient back = CardToClient(again[0]);
    if (!back.errors.empty()) std::abort();  // written, and not taken back
    // The name, the RefNo and the phones always come back as they were
    // written (a number kept in the remarks stays there).
    for (ClientField f : {ClientField::kName, ClientField::kRefNo, ClientField::kBusinessPhone,
                          ClientField::kFaxPhone, ClientField::kHomePhone}) {
      if (FieldText(back.record, f) != FieldText(record, f)) std::abort();
    }
  }
  return 0;
}
