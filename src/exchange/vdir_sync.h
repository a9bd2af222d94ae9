// Two-way sync of a database with a vdir: a folder of vCards, one client a
// file ("UID.vcf"), the layout that vdirsyncer and khard keep (vdirsyncer
// carries it to and from a CardDAV server).
//
// The state of the last sync is kept in the folder, in ".folix-sync": the
// database it belongs to and, for each card, its file name, its UID, the
// RefNo of its client and a fingerprint of the card's bytes and of the
// client's fields as they were when the two last agreed. A run compares
// both sides with it:
//   - a card changed in the folder updates its client (fields the card
//     does not give, the entry date, stay);
//   - a client changed in FOLIX rewrites its card, under the card's own UID
//     and in its version (3.0 or 4.0), keeping the properties that no
//     field comes from (PHOTO, BDAY, URL, an ORG apart from the name, ...);
//   - a card new in the folder becomes a new client with the next free
//     RefNo (a folix-refno-N card takes N when it is free), its UID kept;
//   - a client new in FOLIX gets a card "folix-refno-N.vcf";
//   - a card removed from the folder deletes its client into the chain of
//     freed records (undelete brings it back);
//   - a client deleted in FOLIX removes its card;
//   - a change beats a deletion on the other side: the changed one comes
//     back;
//   - when both sides changed and no longer agree, FOLIX keeps its client
//     and its card is written from it, and the folder's version is kept
//     beside it as "UID.conflict.vcf" (the card's file name with
//     ".conflict" before ".vcf") for the user to look over.
// Two sides that agree (the card gives the client's fields) are in sync
// whatever the state says, and a new card and a new client that agree are
// paired: so a run interrupted at any point (the database or a card
// written, the state not yet) is finished by the next run without
// conflicts and without doubles. The database is flushed before the state
// is written.
//
// Files the folder holds besides the cards are left alone: the state file,
// "*.conflict.vcf", names starting with a dot, and anything that is no
// regular file (a link is never followed). A card file holding no card or
// several, or a card that cannot be stored, is reported and waits (nothing
// changes on either side for it).
#ifndef FOLIX_EXCHANGE_VDIR_SYNC_H_
#define FOLIX_EXCHANGE_VDIR_SYNC_H_

#include <string>
#include <string_view>
#include <vector>

#include "store/database_files.h"
#include "store/store_status.h"

namespace folix {

// The name of the state file in the folder.
inline constexpr char kSyncStateName[] = ".folix-sync";

// A card bigger than this is no client's card: it is reported and skipped.
inline constexpr size_t kMaxCardBytes = size_t{1} << 20;

struct SyncCounts {
  int updated = 0;
  int added = 0;
  int deleted = 0;
};

struct SyncReport {
  SyncCounts folix;  // what the run changed in the database
  SyncCounts cards;  // what it changed in the folder
  int conflicts = 0;
  int refused = 0;   // cards that could not be taken in (reported in notes)
  // One line each: a card refused and why, a conflict and its file, what a
  // card had that found no free remark line, a file skipped.
  std::vector<std::string> notes;
  // Why the run stopped before its end ("" when it did not): a file of the
  // folder that could not be written, a damaged state file, a state file
  // of another database. A failure of the database is in `status` (its
  // files closed then).
  std::string error;
  StoreStatus status;
  bool Finished() const { return error.empty() && status.Done(); }
};

// Syncs database `base`, open for work in `files`, with folder `dir`
// (made when missing), as described above. New clients get `entry_date`
// (YYYYMMDD) when their card gives none.
SyncReport SyncWithVdir(const DatabaseFiles& files, std::string_view base, std::string_view dir,
                        std::string_view entry_date);

}  // namespace folix

#endif  // FOLIX_EXCHANGE_VDIR_SYNC_H_
