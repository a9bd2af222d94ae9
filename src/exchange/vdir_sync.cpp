// Two-way sync of a database with a vdir (see vdir_sync.h).
#include "exchange/vdir_sync.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "base/field_text.h"
#include "base/strings.h"
#include "exchange/client_csv.h"
#include "exchange/client_vcard.h"
#include "exchange/vcard.h"
#include "platform/folder_files.h"
#include "platform/safe_files.h"
#include "store/client_store.h"
#include "store/client_walk.h"

namespace folix {
namespace {

constexpr char kStateHeader[] = "FOLIX vdir sync 1";
constexpr char kCardSuffix[] = ".vcf";
constexpr char kConflictSuffix[] = ".conflict.vcf";

// ---- fingerprints ----------------------------------------------------

std::string Fingerprint(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[i] = kHex[h & 15];
  return out;
}

// The fields of a client as one text, RefNo left out unless `with_ref_no`.
std::string FieldsText(const ClientRecord& record, bool with_ref_no) {
  std::vector<std::string> row = RecordToRow(record);
  if (!with_ref_no) row[static_cast<int>(ClientField::kRefNo)].clear();
  std::string text;
  for (const std::string& f : row) text += f + '\x1f';
  return text;
}

std::string RecordPrint(const ClientRecord& record) { return Fingerprint(FieldsText(record, true)); }

// What two clients are compared by: every field but the RefNo and the entry
// date, each with its length (so no text inside a field can pass for a
// border between two), and the entry date beside it.
struct FieldsKey {
  std::string rest;
  std::string entry_date;
  bool date_blank = false;
};

FieldsKey KeyOf(const ClientRecord& record) {
  const std::vector<std::string> row = RecordToRow(record);
  FieldsKey key;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i == static_cast<size_t>(ClientField::kRefNo)) continue;
    if (i == static_cast<size_t>(ClientField::kEntryDate)) continue;
    key.rest += std::to_string(row[i].size()) + ':' + row[i];
  }
  key.entry_date = row[static_cast<size_t>(ClientField::kEntryDate)];
  key.date_blank = IsBlank(FieldText(record, ClientField::kEntryDate));
  return key;
}

// True when the client a card gives (`from_card`) is the client of `client`:
// every field the same but the RefNo, and the entry date unless the card
// gives none.
bool Agree(const FieldsKey& from_card, const FieldsKey& client) {
  return from_card.rest == client.rest &&
         (from_card.date_blank || from_card.entry_date == client.entry_date);
}

bool Agree(const ClientRecord& from_card, const ClientRecord& client) {
  return Agree(KeyOf(from_card), KeyOf(client));
}

// ---- what a rewritten card keeps -------------------------------------

// What a card holds beside the client: the content lines (unfolded) of the
// properties that the client's fields do not come from (PHOTO, BDAY, URL,
// a second ADR's neighbours, ...), and its version.
struct CardRest {
  int version = 4;
  std::vector<std::string> lines;
  std::string org;  // its ORG line, when it says more than the FN
};

// The property name of a content line, upper case, without its group.
std::string PropertyName(std::string_view line) {
  std::string name(line.substr(0, line.find_first_of(";:")));
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(0, dot + 1);
  return UpperCase(name);
}

CardRest RestOfCard(std::string_view bytes) {
  static const std::set<std::string> kMapped = {
      "BEGIN", "END",  "VERSION", "PRODID",  "UID",     "FN",  "N",   "ORG",
      "TEL",   "EMAIL", "ADR",    "RELATED", "X-ABRELATEDNAMES", "NOTE", "REV",
      "X-FOLIX-ENTRYDATE"};
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) lines.back() += line.substr(1);
    else lines.push_back(line);
    start = end + 1;
  }
  CardRest rest;
  std::string fn;
  for (const std::string& line : lines) {
    const std::string name = PropertyName(line);
    const std::string value = line.substr(std::min(line.size(), line.find(':') + 1));
    if (name == "VERSION") rest.version = value == "3.0" ? 3 : value == "4.0" ? 4 : 0;
    if (name == "FN") fn = value;
    if (name == "ORG") rest.org = line;
    if (!line.empty() && !kMapped.count(name)) rest.lines.push_back(line);
  }
  const std::string org_value = rest.org.substr(std::min(rest.org.size(), rest.org.find(':') + 1));
  if (org_value.empty() || org_value == fn || org_value == fn + ";") rest.org.clear();
  if (rest.version == 0) rest.lines.clear();  // 2.1 and others: nothing to carry over safely
  return rest;
}

// The card of `record` under `uid`, keeping what `old_card` (the card it
// replaces, "" for none) held beside the client, in its version.
std::string CardOf(const ClientRecord& record, const std::string& uid, std::string_view old_card) {
  const CardRest rest = RestOfCard(old_card);
  std::string card = RecordToVcard(record, {.version = rest.version == 3 ? 3 : 4, .uid = uid});
  std::string extra;
  for (const std::string& line : rest.lines) extra += FoldLine(line);
  if (!rest.org.empty()) {
    // The organisation apart from the name stays; FOLIX's ORG (the name) goes.
    const size_t org = card.find("\r\nORG:");
    if (org != std::string::npos) card.erase(org + 2, card.find("\r\n", org + 2) - org);
    extra += FoldLine(rest.org);
  }
  const size_t end = card.rfind("END:VCARD");
  card.insert(end, extra);
  return card;
}

// ---- the state file --------------------------------------------------

struct StateEntry {
  std::string file;  // the card's file name in the folder
  std::string uid;
  uint32_t ref_no = 0;
  std::string card_print;
  std::string record_print;
};

// True when `text` can stand in a field of the state file.
bool StateSafe(std::string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return IsControlByte(static_cast<uint8_t>(c)); });
}

std::string StateText(std::string_view base, const std::map<std::string, StateEntry>& entries) {
  std::string out = std::string(kStateHeader) + "\t" + std::string(base) + "\n";
  for (const auto& [file, e] : entries) {
    out += e.file + "\t" + (StateSafe(e.uid) ? e.uid : "") + "\t" + std::to_string(e.ref_no) + "\t" +
           e.card_print + "\t" + e.record_print + "\n";
  }
  return out;
}

// Reads the state file's text; false with `error` when it is damaged.
bool ParseState(const std::string& text, std::string* base, std::map<std::string, StateEntry>* entries,
                std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      parts.push_back(line.substr(start, tab - start));
    }
    parts.push_back(line.substr(start));
    if (number == 1) {
      if (parts.size() != 2 || parts[0] != kStateHeader) break;
      *base = parts[1];
      continue;
    }
    uint32_t ref = 0;
    if (parts.size() != 5 || parts[0].empty() || parts[0].find('/') != std::string::npos ||
        !ParseRefNo(parts[2], &ref) || ref < 1 || ref > kMaxRefNo || parts[3].size() != 16 ||
        parts[4].size() != 16) {
      *error = "line " + std::to_string(number) + " is not one it writes";
      return false;
    }
    (*entries)[parts[0]] = StateEntry{parts[0], parts[1], ref, parts[3], parts[4]};
  }
  if (number == 0 || base->empty()) {
    *error = "it does not begin with its header";
    return false;
  }
  return true;
}

// ---- one run ---------------------------------------------------------

// A card file of the folder as this run found it.
struct CardFile {
  std::string bytes;
  std::string print;
  bool paired = false;
};

// A client in use as this run found it.
struct ClientNow {
  int32_t rec_no = 0;
  ClientRecord record;
  bool paired = false;
};

class VdirSync {
 public:
  VdirSync(const DatabaseFiles& files, std::string_view base, std::string_view dir,
           std::string_view entry_date)
      : files_(files), base_(base), dir_(dir), entry_date_(entry_date) {}

  SyncReport Run() {
    if (!MakeFolder(dir_, &report_.error)) {
      report_.error = "cannot make the folder " + dir_ + ": " + report_.error;
      return report_;
    }
    if (!ReadState() || !ReadFolder() || !ReadClients()) return report_;
    for (auto it = state_.begin(); it != state_.end() && Going();) {
      const bool keep = SyncEntry(&it->second);
      it = keep ? std::next(it) : state_.erase(it);
    }
    if (Going()) PairNewCards();
    if (Going()) WriteNewClients();
    if (Going()) DeleteRemoved();
    if (!Going()) return report_;
    report_.status = FlushDatabaseFiles(files_);
    if (!report_.status.Done()) return report_;
    Write(kSyncStateName, StateText(base_, state_));
    return report_;
  }

 private:
  bool Going() const { return report_.Finished(); }
  std::string PathOf(const std::string& file) const { return dir_ + "/" + file; }
  void Note(const std::string& file, const std::string& text) {
    report_.notes.push_back(ShownText(file, 80) + ": " + text);
  }

  // Writes a file of the folder; false (the run ends) when it cannot.
  bool Write(const std::string& file, const std::string& bytes) {
    const int result = WritePathSafely(PathOf(file), bytes);
    if (result != 0) report_.error = "cannot write " + PathOf(file) + " (error " + std::to_string(result) + ")";
    return result == 0;
  }
  bool Remove(const std::string& file) {
    const int result = RemovePathSafely(PathOf(file));
    if (result != 0) report_.error = "cannot remove " + PathOf(file) + " (error " + std::to_string(result) + ")";
    return result == 0;
  }
  bool Failed(StoreStatus status) {
    if (status.Failed()) report_.status = status;
    return status.Failed();
  }

  bool ReadState() {
    std::string bytes;
    size_t size = 0;
    const FileStart start = ReadFolderFile(PathOf(kSyncStateName), size_t{64} << 20, &bytes, &size);
    if (start != FileStart::kRead) {
      if (!ListFolderHas(kSyncStateName)) return true;  // the first run
      report_.error = PathOf(kSyncStateName) + " cannot be read (a link, no regular file, or "
                      "a failing disk)";
      return false;
    }
    std::string base, why;
    if (!ParseState(bytes, &base, &state_, &why)) {
      report_.error = PathOf(kSyncStateName) + " is damaged (" + why +
                      "); move it away to start again: the next run pairs the cards and clients "
                      "that agree";
      return false;
    }
    if (base != base_) {
      report_.error = dir_ + " is synced with the database " + ShownText(base) + ", not " + base_;
      return false;
    }
    return true;
  }

  bool ListFolderHas(const std::string& name) const {
    FolderListing listing;
    std::string error;
    if (!ListFolder(dir_, name, &listing, &error)) return false;
    return std::find(listing.others.begin(), listing.others.end(), name) != listing.others.end() ||
           std::find(listing.files.begin(), listing.files.end(), name) != listing.files.end();
  }

  bool ReadFolder() {
    FolderListing listing;
    std::string error;
    if (!ListFolder(dir_, kCardSuffix, &listing, &error)) {
      report_.error = "cannot read the folder " + dir_ + ": " + error;
      return false;
    }
    for (const std::string& other : listing.others) Note(other, "no regular file; left alone");
    for (const std::string& file : listing.files) {
      if (file[0] == '.' || file.ends_with(kConflictSuffix)) continue;
      if (!StateSafe(file)) {
        Note(file, "a file name with control characters; left alone");
        continue;
      }
      CardFile card;
      size_t size = 0;
      if (ReadFolderFile(PathOf(file), kMaxCardBytes, &card.bytes, &size) != FileStart::kRead) {
        report_.error = "cannot read " + PathOf(file);
        return false;
      }
      if (size > kMaxCardBytes) {
        Note(file, "larger than " + std::to_string(kMaxCardBytes >> 20) + " MiB, no client's card; left alone");
        continue;
      }
      card.print = Fingerprint(card.bytes);
      cards_[file] = std::move(card);
    }
    return true;
  }

  bool ReadClients() {
    const StoreStatus status = WalkClientsByRecord(files_, [this](const ClientRecord& r, int32_t rec_no) {
      uint32_t ref = 0;
      if (ParseRefNo(r.RefNo.Text(), &ref)) clients_[ref] = ClientNow{rec_no, r, false};
      return true;
    });
    return !Failed(status);
  }

  // The client a card gives, or false with the card's reasons noted.
  bool CardRecord(const std::string& file, const CardFile& card, CardClient* client) {
    std::vector<std::string> stray;
    const std::vector<VcardCard> cards = ReadVcards(card.bytes, &stray);
    if (cards.size() != 1) {
      Note(file, cards.empty() ? "holds no vCard; waits" : "holds " + std::to_string(cards.size()) +
                                                               " vCards, a vdir one a file; waits");
      ++report_.refused;
      return false;
    }
    *client = CardToClient(cards[0]);
    if (!client->errors.empty()) {
      for (const std::string& e : client->errors) Note(file, e);
      Note(file, "not taken in; waits");
      ++report_.refused;
      return false;
    }
    for (const std::string& l : client->left_out) Note(file, ShownText(l, 200) + " left out");
    return true;
  }

  // Writes the card of client `c` as `e`'s file and notes the state.
  bool WriteCard(StateEntry* e, const ClientNow& c) {
    const auto old = cards_.find(e->file);
    const std::string bytes = CardOf(c.record, e->uid, old == cards_.end() ? "" : old->second.bytes);
    if (!Write(e->file, bytes)) return false;
    e->card_print = Fingerprint(bytes);
    e->record_print = RecordPrint(c.record);
    return true;
  }

  // Stores the client a card gives: into `existing` when given, else as a
  // new client with RefNo `ref_no`. Fills the state of `e`.
  bool StoreCardClient(StateEntry* e, const CardFile& card, CardClient client, ClientNow* existing,
                       uint32_t ref_no) {
    ClientRecord record = client.record;
    record.RefNo.Set(RefNoText(existing ? e->ref_no : ref_no));
    if (IsBlank(FieldText(record, ClientField::kEntryDate))) {
      record.EntryDate.Set(existing ? existing->record.EntryDate.Text() : entry_date_);
    }
    StoreStatus status;
    int32_t rec_no = existing ? existing->rec_no : 0;
    if (existing) status = ModifyClient(files_, existing->record, &record, rec_no);
    else status = InsertClient(files_, &record, &rec_no);
    if (Failed(status)) return false;
    if (!status.Done()) {
      Note(e->file, StoreRefusal(status, record) + "; waits");
      ++report_.refused;
      return false;
    }
    ClientNow now{rec_no, record, true};
    clients_[existing ? e->ref_no : ref_no] = now;
    e->ref_no = existing ? e->ref_no : ref_no;
    e->card_print = card.print;
    e->record_print = RecordPrint(record);
    if (e->uid.empty()) e->uid = client.uid;
    return true;
  }

  static std::string StoreRefusal(StoreStatus status, const ClientRecord& record) {
    if (status == StoreOutcome::kDuplicateRefNo) return "RefNo " + std::string(record.RefNo.Text()) + " is in use";
    return "the client could not be stored";
  }

  // Both sides changed and do not agree: FOLIX keeps its client, the
  // folder's version goes beside its card.
  bool Conflict(StateEntry* e, const CardFile& card, const ClientNow& c) {
    const std::string conflict = e->file.substr(0, e->file.size() - 4) + kConflictSuffix;
    if (!Write(conflict, card.bytes) || !WriteCard(e, c)) return false;
    ++report_.conflicts;
    Note(e->file, "changed on both sides: FOLIX kept its client, the card's version is in " + conflict);
    return true;
  }

  // Syncs the card and the client of one state entry; false when the
  // entry is to be dropped.
  bool SyncEntry(StateEntry* e) {
    auto card_it = cards_.find(e->file);
    CardFile* card = card_it == cards_.end() ? nullptr : &card_it->second;
    auto client_it = clients_.find(e->ref_no);
    ClientNow* client = client_it == clients_.end() || client_it->second.paired ? nullptr : &client_it->second;
    if (card) card->paired = true;
    if (client) client->paired = true;
    const bool card_changed = card && card->print != e->card_print;
    const bool client_changed = client && RecordPrint(client->record) != e->record_print;
    if (!card && !client) return false;
    if (!card) {  // removed from the folder
      if (client_changed) {
        if (WriteCard(e, *client)) ++report_.cards.added;
        return true;
      }
      removed_.push_back(client->rec_no);  // after the new clients are stored
      return false;
    }
    if (!client) {  // deleted in FOLIX
      if (card_changed) {
        CardClient from;
        if (!CardRecord(e->file, *card, &from)) return true;
        if (StoreCardClient(e, *card, from, nullptr, e->ref_no)) ++report_.folix.added;
        return true;
      }
      if (Remove(e->file)) ++report_.cards.deleted;
      return false;
    }
    if (!card_changed && !client_changed) return true;
    if (!card_changed) {
      if (WriteCard(e, *client)) ++report_.cards.updated;
      return true;
    }
    CardClient from;
    const bool readable = CardRecord(e->file, *card, &from);
    if (readable && Agree(from.record, client->record)) {  // an earlier run's work
      e->card_print = card->print;
      e->record_print = RecordPrint(client->record);
      return true;
    }
    if (client_changed) {
      Conflict(e, *card, *client);
      return true;
    }
    if (readable && StoreCardClient(e, *card, from, client, 0)) ++report_.folix.updated;
    return true;
  }

  // Cards the state does not know: paired with a client that agrees (the
  // card of a run that stopped before its state was written, or one of an
  // earlier export), else new clients.
  void PairNewCards() {
    for (auto& [file, card] : cards_) {
      if (card.paired || !Going()) continue;
      card.paired = true;
      CardClient from;
      if (!CardRecord(file, card, &from)) continue;
      StateEntry e{file, from.uid, 0, "", ""};
      uint32_t own = 0;
      if (from.has_ref_no) ParseRefNo(from.record.RefNo.Text(), &own);
      ClientNow* match = nullptr;
      auto own_it = clients_.find(own);
      if (own_it != clients_.end() && !own_it->second.paired) match = &own_it->second;
      const FieldsKey from_key = KeyOf(from.record);
      bool agreed = false;  // known to agree: found by its fields
      if (match == nullptr) {
        match = AgreeingClient(from_key);
        agreed = match != nullptr;
      }
      if (match != nullptr) {
        match->paired = true;
        e.ref_no = ParsedRefNo(match->record);
        e.card_print = card.print;
        e.record_print = RecordPrint(match->record);
        if (!agreed && !Agree(from_key, KeyOf(match->record))) Conflict(&e, card, *match);
        state_[file] = e;
        continue;
      }
      const uint32_t ref = own != 0 && !clients_.count(own) ? own : NextFreeRefNo();
      if (ref == 0) {
        Note(file, "no RefNo is left after 65535; waits");
        ++report_.refused;
        continue;
      }
      if (StoreCardClient(&e, card, from, nullptr, ref)) {
        ++report_.folix.added;
        state_[file] = e;
      }
    }
  }

  // The unpaired client of lowest RefNo that agrees with the client a card
  // gives (`from_card`), or null. The clients are looked up by their
  // fields, each client's made once per run however many cards there are.
  ClientNow* AgreeingClient(const FieldsKey& from_card) {
    if (!keyed_) {
      for (auto& [ref, c] : clients_) {
        if (c.paired) continue;
        FieldsKey key = KeyOf(c.record);
        std::vector<KeyedClient>& same = by_fields_[key.rest];
        same.push_back({&c, std::move(key)});
      }
      keyed_ = true;
    }
    const auto it = by_fields_.find(from_card.rest);
    if (it == by_fields_.end()) return nullptr;
    for (KeyedClient& k : it->second) {  // in RefNo order
      if (!k.client->paired && Agree(from_card, k.key)) return k.client;
    }
    return nullptr;
  }

  static uint32_t ParsedRefNo(const ClientRecord& r) {
    uint32_t ref = 0;
    ParseRefNo(r.RefNo.Text(), &ref);
    return ref;
  }

  // The RefNo the entry form proposes; 0 when none is left.
  uint32_t NextFreeRefNo() const { return FreeRefNo(files_); }

  // Deletes the clients whose cards were removed, last of all, so that the
  // clients stored in the same run do not take their freed records:
  // undelete brings them back.
  void DeleteRemoved() {
    for (int32_t rec_no : removed_) {
      if (Failed(DeleteClient(files_, rec_no, nullptr))) return;
      ++report_.folix.deleted;
    }
  }

  // Clients the state does not know get a card.
  void WriteNewClients() {
    for (auto& [ref, c] : clients_) {
      if (c.paired || !Going()) continue;
      c.paired = true;
      std::string file = "folix-refno-" + std::to_string(ref);
      for (int n = 2; cards_.count(file + kCardSuffix) || state_.count(file + kCardSuffix); ++n) {
        file = "folix-refno-" + std::to_string(ref) + "-" + std::to_string(n);
      }
      StateEntry e{file + kCardSuffix, "", ref, "", ""};
      if (!WriteCard(&e, c)) return;
      ++report_.cards.added;
      state_[e.file] = e;
    }
  }

  const DatabaseFiles& files_;
  std::string base_;
  std::string dir_;
  std::string entry_date_;
  SyncReport report_;
  std::map<std::string, StateEntry> state_;
  std::map<std::string, CardFile> cards_;
  std::map<uint32_t, ClientNow> clients_;
  // The unpaired clients by their fields, once a card needs them
  // (AgreeingClient); each list in RefNo order. std::map keeps the
  // clients where they are, so the pointers hold.
  struct KeyedClient {
    ClientNow* client;
    FieldsKey key;
  };
  std::unordered_map<std::string, std::vector<KeyedClient>> by_fields_;
  bool keyed_ = false;
  std::vector<int32_t> removed_;  // clients whose cards were removed
};

}  // namespace

SyncReport SyncWithVdir(const DatabaseFiles& files, std::string_view base, std::string_view dir,
                        std::string_view entry_date) {
  return VdirSync(files, base, dir, entry_date).Run();
}

}  // namespace folix
