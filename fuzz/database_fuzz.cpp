// A whole database from one input: the four files cut from it, then opened
// as FOLIX opens a database (repairing what is stale), walked in every
// order, checked, changed and closed. A damaged file may end on the engine's
// error box; nothing may crash or touch memory out of bounds. Each client
// is written out as a CSV row and as list lines on the way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_error.h"
#include "engine/index_image.h"
#include "engine/index_search.h"
#include "exchange/client_csv.h"
#include "exchange/csv.h"
#include "fuzz/fuzz_support.h"
#include "lists/list_lines.h"
#include "lists/list_settings.h"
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

// The row and the list lines of a record a damaged file may hold: the row
// built at once must be the row of its fields one by one.
void WriteOut(const ClientRecord& record, int32_t rec_no) {
  for (const char delimiter : {',', ';'}) {
    std::string row;
    AppendRecordRow(record, &row, delimiter);
    const std::vector<std::string> fields = RecordToRow(record);
    std::string want;
    for (int f = 0; f < kClientFieldCount; ++f) {
      const ClientField field = static_cast<ClientField>(f);
      const bool phone = field == ClientField::kBusinessPhone || field == ClientField::kFaxPhone ||
                         field == ClientField::kHomePhone;
      if (f > 0) want += delimiter;
      AppendCsvField(phone ? PhoneDisplayText(FieldText(record, field), field) : fields[f], &want, delimiter);
    }
    if (row != want + "\r\n") __builtin_trap();
  }
  std::vector<std::string> lines;
  std::string bytes;
  for (const uint8_t format : {kFormatLine, kFormatLabel1, kFormatLabel2}) {
    for (const ListEncoding encoding : {ListEncoding::kUtf8Lf, ListEncoding::kCp437CrLf}) {
      AppendRecordLines(record, rec_no, format, encoding, &lines, &bytes);
    }
  }
}

// Steps through `index` forwards and backwards, reading and writing out
// every client; many entries at a time must deliver the same entries.
void Walk(IndexTree& index) {
  int32_t ref = 0;
  std::string key;
  ClientRecord record;
  std::vector<int32_t> one_by_one;
  ResetCursor(index);
  for (int i = 0; i < 100000; ++i) {
    StepNext(index, ref, key);
    if (!EngineOk) break;
    one_by_one.push_back(ref);
    if (ref >= 1 && ref < RecordCount(ClientData)) {
      ReadRecord(ClientData, ref, &record);
      WriteOut(record, ref);
    }
  }
  std::vector<int32_t> in_runs;
  ResetCursor(index);
  for (size_t run = 1; in_runs.size() < one_by_one.size(); run = run % 50 + 1) {
    StepNextRefs(index, std::min(run, one_by_one.size() - in_runs.size()), &in_runs);
    if (!EngineOk) break;
  }
  in_runs.resize(std::min(in_runs.size(), one_by_one.size()));
  if (in_runs != one_by_one) __builtin_trap();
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
