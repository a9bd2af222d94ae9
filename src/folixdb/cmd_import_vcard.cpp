// folixdb import --format vcard: clients from vCards.
#include <iostream>
#include <iterator>

#include "folixdb/commands.h"
#include "exchange/client_csv.h"
#include "store/client_store.h"
#include "exchange/client_vcard.h"
#include "exchange/vcard.h"

namespace folix {
namespace {

// A card read and checked, waiting to be stored.
struct PendingCard {
  int number;  // from 1, in the order of the file
  int line;
  CardClient client;
};

// How a card is named in a report: "card 3 (line 20, Smith & Co)".
std::string CardLabel(const PendingCard& card) {
  std::string label = "card " + std::to_string(card.number) + " (line " + std::to_string(card.line);
  if (!card.client.name.empty()) label += ", " + ShownText(card.client.name);
  return label + ")";
}

struct VcardCounts {
  int stored = 0;
  int refused = 0;
  StoreStatus failure;  // a file that failed ended the import (files closed)
};

// Stores one checked card, with the RefNo it has; reports a refusal.
bool StoreCard(PendingCard& card, VcardCounts* counts, CappedWarnings& warnings) {
  int32_t rec_no = 0;
  const StoreStatus status = InsertClient(CurrentDatabaseFiles(), &card.client.record, &rec_no);
  if (status.Done()) {
    ++counts->stored;
    return true;
  }
  if (status.Failed()) {
    counts->failure = status;
    return false;
  }
  ++counts->refused;
  warnings.Warn(CardLabel(card) + ": " + StoreOutcomeText(status, card.client.record) + "; not stored");
  return false;
}

// The cards of the text, each checked; the refused ones reported.
std::vector<PendingCard> CheckCards(const std::vector<VcardCard>& cards, VcardCounts* counts,
                                    CappedWarnings& warnings) {
  std::vector<PendingCard> pending;
  int number = 0;
  for (const VcardCard& card : cards) {
    PendingCard p{++number, card.line, CardToClient(card)};
    if (!p.client.not_kept.empty()) {
      std::string names;
      for (const std::string& n : p.client.not_kept) names += (names.empty() ? "" : ", ") + ShownText(n);
      warnings.Warn(CardLabel(p) + ": no field holds " + names + "; left out");
    }
    if (p.client.errors.empty()) {
      pending.push_back(std::move(p));
      continue;
    }
    for (const std::string& e : p.client.errors) warnings.Warn(CardLabel(p) + ": " + e);
    warnings.Warn(CardLabel(p) + ": not stored");
    ++counts->refused;
  }
  return pending;
}

}  // namespace

int ImportVcards(const std::string& base, std::istream& in, const std::string& source) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(kExitFiles, "reading " + source + " failed; nothing stored");
  CappedWarnings warnings;  // what the import has to say about cards
  std::vector<std::string> stray;
  const std::vector<VcardCard> cards = ReadVcards(text, &stray);
  for (const std::string& s : stray) warnings.Warn(source + " " + s + "; ignored");
  if (cards.empty()) {
    warnings.Finish();
    return Fail(kExitData, source + " holds no vCard (BEGIN:VCARD); nothing stored");
  }
  VcardCounts counts;
  std::vector<PendingCard> pending = CheckCards(cards, &counts, warnings);
  if (!OpenOrCreateForImport(base)) {
    warnings.Finish();
    return kExitFiles;
  }
  const int32_t before = UsedCount(ClientData);
  // The cards with a RefNo first, so that the RefNos given to the others
  // cannot take theirs.
  for (PendingCard& p : pending) {
    if (p.client.has_ref_no && counts.failure.Done()) StoreCard(p, &counts, warnings);
  }
  uint32_t next = counts.failure.Done() ? HighestRefNo(CurrentDatabaseFiles()) + 1 : 0;
  for (PendingCard& p : pending) {
    if (p.client.has_ref_no || !counts.failure.Done()) continue;
    if (next > kMaxRefNo) {
      ++counts.refused;
      warnings.Warn(CardLabel(p) + ": no RefNo is left after 65535; not stored");
      continue;
    }
    p.client.record.RefNo.Set(RefNoText(next));
    if (StoreCard(p, &counts, warnings)) ++next;
  }
  warnings.Finish();
  if (counts.failure.Failed()) return ImportStopped(base, before, counts.failure);
  const StoreStatus closed = FlushAndClose();
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  std::cout << base << ": " << counts.stored << " clients stored, " << counts.refused
            << " cards refused\n";
  return counts.refused > 0 ? kExitData : kExitDone;
}

}  // namespace folix
