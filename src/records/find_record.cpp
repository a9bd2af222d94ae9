// The searches of the find form.
#include "records/find_record.h"

#include <string>

#include "base/strings.h"
#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "input/messages.h"
#include "store/client_record.h"
#include "store/database_files.h"

namespace folix {

namespace {

// Finds the first entry of `index` not below `key` and reads its client.
// Shows "Record not found!" when there is none or the key found does not
// begin with `key`; EngineOk tells whether a client was read.
void FindFirstFrom(IndexTree& index, const std::string& key) {
  std::string found = key;
  int32_t ref = 0;
  FindAtLeast(index, ref, found);
  if (!EngineOk) {
    ShowCodedMessage("RNF");
    return;
  }
  CurrentRecNo = ref;
  ReadRecord(ClientData, CurrentRecNo, &CurrentRecord);
  if (found.compare(0, key.size(), key) != 0) ShowCodedMessage("RNF");
}

// The name of `record` as typed names are compared: upper-cased, without
// trailing blanks.
std::string ComparedName(const ClientRecord& record) {
  return UpperCase(TrimRightChar(' ', record.Name.View()));
}

// A typed name longer than a name key: the key search finds the clients of
// its first 8 characters, and among them (in index order, which is record
// order) the one whose whole name is the smallest not below `wanted` is
// taken; when none is, the first client after them. The index cursor is
// left on it, for browsing on from there.
void FindLongName(const std::string& wanted, const std::string& key) {
  std::string found = key;
  int32_t ref = 0;
  FindAtLeast(NameIndex, ref, found);
  int run = 0, best = -1;
  std::string best_name;
  for (; EngineOk && found == key; ++run) {
    ClientRecord record;
    ReadRecord(ClientData, ref, &record);
    const std::string name = ComparedName(record);
    if (name >= wanted && (best < 0 || name < best_name)) {
      best = run;
      best_name = name;
    }
    StepNext(NameIndex, ref, found);
  }
  found = key;
  FindAtLeast(NameIndex, ref, found);
  for (int i = 0; i < (best >= 0 ? best : run) && EngineOk; ++i) StepNext(NameIndex, ref, found);
  if (!EngineOk) {
    ShowCodedMessage("RNF");
    return;
  }
  CurrentRecNo = ref;
  ReadRecord(ClientData, CurrentRecNo, &CurrentRecord);
  if (ComparedName(CurrentRecord).compare(0, wanted.size(), wanted) != 0) ShowCodedMessage("RNF");
}

}  // namespace

void FindByName(std::string_view typed) {
  const std::string wanted = UpperCase(TrimRightChar(' ', typed));
  if (wanted.size() > kNameKeyLength) {
    FindLongName(wanted, wanted.substr(0, kNameKeyLength));
    return;
  }
  FindFirstFrom(NameIndex, wanted);
}

void FindByRefNo(std::string_view typed) {
  FindFirstFrom(RefIndex, std::string(typed));
}

}  // namespace folix
