// folixdb sync: two-way sync of a database with a vdir, the folder of
// vCards that vdirsyncer and khard keep.
#include <iostream>

#include "base/dates.h"
#include "base/shown_text.h"
#include "exchange/client_csv.h"
#include "exchange/vdir_sync.h"
#include "folixdb/commands.h"
#include "platform/platform.h"

namespace folix {

// Runs one sync between a database and a folder of cards. RunSync checks the arguments, opens or
// creates the database, leaves the comparing and writing to SyncWithVdir and reports from the
// SyncReport it returns. That report keeps two kinds of failure apart: its status, for the store,
// and its error text, which is told only once the database is closed. The counts of both sides end
// up in one line on standard output.
const CommandHelp kSyncHelp = {
    "sync", "folixdb sync NAME DIR",
    "Syncs the database NAME both ways with the folder DIR, a vdir: one vCard\n"
    "a client, in a file of its own (UID.vcf), as vdirsyncer and khard keep\n"
    "it. vdirsyncer carries the folder to and from a CardDAV server\n"
    "(Nextcloud, Radicale, ...), so phones and mail programs see the clients.\n"
    "The database is made when it does not exist, the folder too.\n"
    "\n"
    "The first run writes a card for every client (folix-refno-N.vcf) and\n"
    "takes in every card the folder holds. Later runs compare each side with\n"
    "the state of the last sync, kept in DIR/.folix-sync:\n"
    "  a card changed in DIR         updates its client\n"
    "  a client changed in FOLIX     rewrites its card (its UID, its vCard\n"
    "                                version and what FOLIX does not hold,\n"
    "                                such as PHOTO and BDAY, kept)\n"
    "  a card new in DIR             becomes a new client with the next free\n"
    "                                RefNo; its UID is kept\n"
    "  a client new in FOLIX         gets a card\n"
    "  a card removed from DIR       deletes its client (undelete brings it\n"
    "                                back)\n"
    "  a client deleted in FOLIX     removes its card\n"
    "A change beats a deletion on the other side. When both sides changed\n"
    "the same client, FOLIX keeps its client and writes its card from it; the\n"
    "folder's version is kept beside it as UID.conflict.vcf, the run reports\n"
    "it and ends with exit code 1. Look it over, carry what you want into\n"
    "FOLIX and delete the file (before vdirsyncer syncs again: the server\n"
    "refuses a second card of the same UID).\n"
    "\n"
    "Cards map to clients as import --format vcard reads them and export\n"
    "--format vcard writes them; e-mail addresses, mobile numbers and other\n"
    "numbers go into free remark lines (\"Email: ...\"). A card that cannot\n"
    "be taken in is reported and waits; nothing changes for it on either\n"
    "side. The run writes through the one-writer lock and the store path of\n"
    "the entry form; cards are written under a temporary name and renamed\n"
    "into place, the database is written to disk before the state. A run\n"
    "that is interrupted at any point leaves both sides consistent, and the\n"
    "next run finishes the work.\n"
    "\n"
    "Prints one line of counts; exit code 1 when there were conflicts or\n"
    "cards that wait, 3 when a file could not be read or written.\n"};

namespace {

// "2 updated, 1 new, 0 deleted"
std::string CountsText(const SyncCounts& c) {
  return std::to_string(c.updated) + " updated, " + std::to_string(c.added) + " new, " +
         std::to_string(c.deleted) + " deleted";
}

}  // namespace

int RunSync(const Args& args) {
  // Exactly two arguments, neither starting with a dash. An empty argument passes this test and is
  // caught further down.
  if (args.size() != 2 || (!args[0].empty() && args[0][0] == '-') ||
      (!args[1].empty() && args[1][0] == '-')) {
    for (const std::string& a : args) {
      // Names the first argument that looks like an option. A lone "-" does not count as one and
      // gets the general message below.
      if (a.size() > 1 && a[0] == '-') return UsageError(kSyncHelp, "unknown option " + QuotedText(a));
    }
    return UsageError(kSyncHelp, "give a database name and a folder");
  }
  std::string base, error;
  if (!ParseDatabaseName(args[0], &base, &error)) return UsageError(kSyncHelp, error);
  // An empty folder name is refused before OpenOrCreateForImport, so that a wrong command line
  // does not create a database.
  if (args[1].empty()) return UsageError(kSyncHelp, "give a database name and a folder");
  // OpenOrCreateForImport has already printed its message when it returns false, so only the exit
  // code is left to give.
  if (!OpenOrCreateForImport(base)) return kExitFiles;
  // Reads the date before TodayStored hands it to the sync.
  ReadSystemToday();
  const SyncReport report = SyncWithVdir(CurrentDatabaseFiles(), base, args[1], TodayStored());
  // The notes come out before any of the returns below, so they are seen even when the run failed.
  for (const std::string& note : report.notes) Warn(note);
  if (!report.status.Done()) {
    return Fail(kExitFiles, FailureText(report.status) + "; the next run finishes the work");
  }
  const StoreStatus closed = FlushAndClose();
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  // Looked at after the close: the database is flushed and closed first, and a failure of that
  // close is told in preference to this one.
  if (!report.error.empty()) {
    return Fail(kExitFiles, ShownText(report.error, 300) + "; the next run finishes the work");
  }
  // The total adds the two sides field by field: 2 clients and 1 card updated give "3 updated",
  // and the brackets in the line below show the 2 and the 1 apart.
  const SyncCounts total{report.folix.updated + report.cards.updated,
                         report.folix.added + report.cards.added,
                         report.folix.deleted + report.cards.deleted};
  std::cout << base << " <-> " << ShownText(args[1], 200) << ": " << CountsText(total) << ", "
            << report.conflicts
            << " conflicts (FOLIX: " << CountsText(report.folix)
            << "; cards: " << CountsText(report.cards) << ")"
            << (report.refused > 0 ? ", " + std::to_string(report.refused) + " cards wait" : "")
            << "\n";
  // Conflicts and waiting cards do not stop the run, but a script must be able to notice them,
  // hence the exit code.
  return report.conflicts > 0 || report.refused > 0 ? kExitData : kExitDone;
}

}  // namespace folix
