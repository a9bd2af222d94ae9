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

}  // namespace

void FindByName(std::string_view typed) {
  std::string key = UpperCase(TrimRightChar(' ', typed));
  if (key.size() > kNameKeyLength) key.resize(kNameKeyLength);
  FindFirstFrom(NameIndex, key);
}

void FindByRefNo(std::string_view typed) {
  FindFirstFrom(RefIndex, std::string(typed));
}

}  // namespace folix
