// A whole database from one input: the four files cut from it, then opened
// as FOLIX opens a database (repairing what is stale), walked in every
// order, checked, changed and closed. A damaged file may end on the engine's
// error box; nothing may crash or touch memory out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine_error.h"
#include "engine/index_image.h"
#include "engine/index_search.h"
#include "fuzz/fuzz_support.h"
#include "records/current_database.h"
#include "screen/boxes.h"
#include "shell/database.h"
#include "store/client_store.h"
#include "store/database_check.h"
#include "store/database_files.h"

namespace folix {
namespace {

// The input: three little-endian 16-bit lengths (of the .DBC, .IXR, .IXD),
// then the files one after the other; the rest is the .IXN.
void CutFiles(std::string_view input) {
  size_t lengths[3] = {0, 0, 0};
  for (int i = 0; i < 3 && input.size() >= 2; ++i) {
    lengths[i] = static_cast<uint8_t>(input[0]) | static_cast<uint8_t>(input[1]) << 8;
    input.remove_prefix(2);
  }
  const char* names[3] = {"DB.DBC", "DB.IXR", "DB.IXD"};
  for (int i = 0; i < 3; ++i) {
    const size_t n = std::min(lengths[i], input.size());
    fuzz::PutFile(names[i], input.substr(0, n));
    input.remove_prefix(n);
  }
  fuzz::PutFile("DB.IXN", input);
}

// Steps through `index` forwards and backwards, reading every client.
void Walk(IndexTree& index) {
  int32_t ref = 0;
  std::string key;
  ClientRecord record;
  ResetCursor(index);
  for (int i = 0; i < 100000; ++i) {
    StepNext(index, ref, key);
    if (!EngineOk) break;
    if (ref >= 1 && ref < RecordCount(ClientData)) ReadRecord(ClientData, ref, &record);
  }
  ResetCursor(index);
  for (int i = 0; i < 100000; ++i) {
    StepPrev(index, ref, key);
    if (!EngineOk) break;
  }
}

// Adds a client and deletes one, through the store path of the screens.
void Change() {
  DatabaseFiles files = CurrentDatabaseFiles();
  ClientRecord record{};
  BlankRecord(&record);
  record.SetLink(0);
  SetFieldText(&record, ClientField::kName, "FUZZ CLIENT");
  SetFieldText(&record, ClientField::kRefNo, RefNoText(777));
  int32_t n = 0;
  InsertClient(files, &record, &n);
  int32_t found = 0;
  if (FindClientByRefNo(files, 777, &record, &found)) DeleteClient(files, found, &record);
  NoteChange();
}

// Reads each index whole as a reader searching by name does, counting its
// entries.
void ReadWhole() {
  const char* names[3] = {"DB.IXR", "DB.IXD", "DB.IXN"};
  const int key_lengths[3] = {5, 8, 8};
  for (int i = 0; i < 3; ++i) {
    IndexTree index;
    OpenIndexFile(index, names[i], key_lengths[i], i > 0, OpenMode{FileLock::kShared, true});
    if (!EngineOk) continue;
    IndexImage image;
    int64_t keys = 0;
    if (image.Read(index)) {
      image.VisitPages([&keys](const IndexPage& page) {
        for (int k = 1; k <= page.ItemCount; ++k) keys += KeyOf(ItemOf(page, k)).size();
      });
    }
    ForgetIndex(index);
  }
}

}  // namespace
}  // namespace folix

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace folix;
  fuzz::StartInput();
  CutFiles(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::Guarded([] { CheckDatabase("DB"); });
  fuzz::Guarded([] { ReadWhole(); });
  fuzz::Guarded([] {
    InitScreenKit();
    OpenDatabase("DB", false);
    if (!EngineOk) return;
    Walk(RefIndex);
    Walk(DateIndex);
    Walk(NameIndex);
    Change();
    CloseDatabase();
    CheckDatabase("DB");
  });
  return 0;
}
