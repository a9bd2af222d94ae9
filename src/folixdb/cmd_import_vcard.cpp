// folixdb import --format vcard: clients from vCards, read and stored as
// they come.
#include <iostream>
#include <string>
#include <vector>

#include "exchange/client_csv.h"
#include "exchange/client_vcard.h"
#include "exchange/vcard.h"
#include "folixdb/commands.h"
#include "store/bulk_store.h"
#include "store/client_store.h"

namespace folix {
namespace {

// A card read and checked, waiting to be stored.
struct PendingCard {
  int number;  // from 1, in the order of the file
  int line;
  std::string name;  // the card's name in UTF-8, for reports
  ClientRecord record;
};

// How a card is named in a report: "card 3 (line 20, Smith & Co)".
std::string CardLabel(int number, int line, const std::string& name) {
  std::string label = "card " + std::to_string(number) + " (line " + std::to_string(line);
  if (!name.empty()) label += ", " + ShownText(name);
  return label + ")";
}

std::string CardLabel(const PendingCard& card) {
  return CardLabel(card.number, card.line, card.name);
}

// The cards of a stream, stored as they come through one batch (records
// appended in runs, keys added to the indexes in key order at the end).
// Cards without a RefNo wait, as records, until the others are stored:
// they take the RefNos after the highest in use then.
class VcardImport {
 public:
  VcardImport(const DatabaseFiles& files, CappedWarnings& warnings)
      : files_(files), batch_(files), warnings_(warnings) {}

  // Checks the card and stores it, or keeps it for later without a RefNo;
  // a refusal is reported.
  void Take(int number, const VcardCard& card) {
    const CardClient& client = taker_.Take(card);
    const bool reported = !client.not_kept.empty() || !client.left_out.empty() ||
                          !client.changed.empty() || !client.errors.empty();
    const std::string label = reported ? CardLabel(number, card.line, client.name) : "";
    if (!client.not_kept.empty()) {
      std::string names;
      for (const std::string& n : client.not_kept) names += (names.empty() ? "" : ", ") + ShownText(n);
      warnings_.Warn(label + ": no field holds " + names + "; left out");
    }
    for (const std::string& l : client.left_out) warnings_.Warn(label + ": " + ShownText(l, 200) + " left out");
    for (const std::string& c : client.changed) warnings_.Warn(label + ": " + c);
    if (!client.errors.empty()) {
      for (const std::string& e : client.errors) warnings_.Warn(label + ": " + e);
      warnings_.Warn(label + ": not stored");
      ++refused_;
      return;
    }
    if (client.has_ref_no) {
      record_ = client.record;
      Store(number, card.line, client.name, &record_);
    } else {
      later_.push_back({number, card.line, client.name, client.record});
    }
  }

  // Stores the cards without a RefNo and ends the batch.
  void Finish() {
    if (!failure_.Done()) return;
    const StoreStatus flushed = batch_.Flush();  // the RefNo index complete
    if (flushed.Failed()) {
      failure_ = flushed;
      return;
    }
    uint32_t next = HighestRefNo(files_) + 1;
    for (PendingCard& p : later_) {
      if (!failure_.Done()) return;
      if (next > kMaxRefNo) {
        ++refused_;
        warnings_.Warn(CardLabel(p) + ": no RefNo is left after 65535; not stored");
        continue;
      }
      p.record.RefNo.Set(RefNoText(next));
      if (Store(p.number, p.line, p.name, &p.record)) ++next;
    }
    const StoreStatus built = batch_.Finish();
    if (built.Failed()) failure_ = built;
  }

  bool Failed() const { return !failure_.Done(); }
  const StoreStatus& Failure() const { return failure_; }
  int Stored() const { return stored_; }
  int Refused() const { return refused_; }

 private:
  // Stores one checked card (card `number` of line `line`, named `name`)
  // with the RefNo it has; reports a refusal.
  bool Store(int number, int line, const std::string& name, ClientRecord* record) {
    if (!failure_.Done()) return false;
    int32_t rec_no = 0;
    const StoreStatus status = batch_.Insert(record, &rec_no);
    if (status.Done()) {
      ++stored_;
      return true;
    }
    if (status.Failed()) {
      failure_ = status;
      return false;
    }
    ++refused_;
    warnings_.Warn(CardLabel(number, line, name) + ": " + StoreOutcomeText(status, *record) + "; not stored");
    return false;
  }

  DatabaseFiles files_;
  BulkStore batch_;
  CardTaker taker_;
  ClientRecord record_;  // the card being stored
  std::vector<PendingCard> later_;
  int stored_ = 0;
  int refused_ = 0;
  StoreStatus failure_;  // a file that failed ended the import (files closed)
  CappedWarnings& warnings_;
};

// Reports the lines outside cards read so far.
void ReportStray(const std::string& source, std::vector<std::string>* stray, CappedWarnings& warnings) {
  for (const std::string& s : *stray) warnings.Warn(source + " " + s + "; ignored");
  stray->clear();
}

}  // namespace

int ImportVcards(const std::string& base, std::istream& in, const std::string& source) {
  VcardReader reader(in);
  CappedWarnings warnings;  // what the import has to say about cards
  std::vector<std::string> stray;
  VcardCard card;
  const bool any = reader.Next(&card, &stray);
  ReportStray(source, &stray, warnings);
  if (!any) warnings.Finish();
  if (!any && in.bad()) return Fail(kExitFiles, "reading " + source + " failed; nothing stored");
  if (!any) return Fail(kExitData, source + " holds no vCard (BEGIN:VCARD); nothing stored");
  StopBetweenClients();
  if (!OpenOrCreateForImport(base)) {
    warnings.Finish();
    return kExitFiles;
  }
  const int32_t before = UsedCount(ClientData);
  VcardImport import(CurrentDatabaseFiles(), warnings);
  int number = 0;
  bool more = true;
  while (more && !import.Failed() && !StopRequested()) {
    import.Take(++number, card);
    more = reader.Next(&card, &stray);
    ReportStray(source, &stray, warnings);
  }
  import.Finish();
  warnings.Finish();
  if (import.Failed()) return ImportStopped(base, before, import.Failure());
  if (in.bad()) Warn("reading " + source + " failed; the cards before were stored");
  const StoreStatus closed = FlushAndClose();
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  std::cout << base << ": " << import.Stored() << " clients stored, " << import.Refused()
            << " cards refused\n";
  if (StopRequested()) {
    return Fail(kExitData, "stopped by " + StopSignalName() + ": the " + std::to_string(import.Stored()) +
                               " clients stored are in the files with their keys; the cards after were not read");
  }
  return import.Refused() > 0 || in.bad() ? kExitData : kExitDone;
}

}  // namespace folix
