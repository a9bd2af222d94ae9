// The sync of a database with a vdir, interrupted at every file operation
// it makes: whatever moment a read, a write or a commit fails, or the disk
// fills, both sides are left consistent and the next run finishes the work
// with no conflict and no client or card twice.
#include "exchange/vdir_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "exchange/client_csv.h"
#include "exchange/client_vcard.h"
#include "exchange/vcard.h"
#include "platform/file_faults.h"
#include "store/client_store.h"
#include "store/client_walk.h"
#include "store/open_and_repair.h"
#include "store/store_guard.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ReadWholeFile;
using testing::WriteWholeFile;

ClientRecord Client(uint32_t ref_no, const std::string& name) {
  ClientRecord r;
  r.SetLink(0);
  BlankRecord(&r);
  r.RefNo.Set(RefNoText(ref_no));
  r.Name.Set(name + std::string(56 - name.size(), ' '));
  r.EntryDate.Set("20240101");
  return r;
}

class VdirSyncTest : public ::testing::Test {
 protected:
  // As folixdb: a failing file comes back as a status, not the fatal box.
  void SetUp() override { FatalOnCurrentDatabase = false; }

  static DatabaseFiles Files() { return CurrentDatabaseFiles(); }

  static bool Open() {
    RepairListener listener;
    return OpenAndRepair(Files(), "SHOP", listener).status.Done();
  }

  // One run as folixdb sync makes it; a run that stops leaves the files as
  // a killed program would (what the engine still held is lost).
  static SyncReport Run() {
    if (!Open()) {
      SyncReport failed;
      failed.error = "the database did not open";
      return failed;
    }
    SyncReport report = SyncWithVdir(Files(), "SHOP", "cards", "20250101");
    if (report.Finished()) CloseDatabaseFiles(Files());
    else ForgetDatabaseFiles(Files());
    return report;
  }

  // Synced once, then changed on both sides: in the folder a card
  // changed, one new and one removed; in FOLIX a client changed, one new
  // and one deleted.
  static void MakeScene() {
    std::filesystem::remove_all("cards");
    CreateDatabaseFiles(Files(), "SHOP");
    for (uint32_t n = 1; n <= 5; ++n) {
      ClientRecord r = Client(n, "Client " + std::to_string(n));
      int32_t rec_no = 0;
      ASSERT_TRUE(InsertClient(Files(), &r, &rec_no).Done());
    }
    CloseDatabaseFiles(Files());
    ASSERT_TRUE(Run().Finished());
    std::string card = ReadWholeFile("cards/folix-refno-1.vcf");
    card.replace(card.find("FN:Client 1"), 11, "FN:Client One");
    WriteWholeFile("cards/folix-refno-1.vcf", card);
    WriteWholeFile("cards/new.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:new\r\nFN:From Phone\r\n"
                                    "EMAIL:p@example.com\r\nEND:VCARD\r\n");
    std::filesystem::remove("cards/folix-refno-3.vcf");
    ASSERT_TRUE(Open());
    ClientRecord old, changed;
    int32_t rec_no = 0;
    ASSERT_TRUE(FindClientByRefNo(Files(), 2, &old, &rec_no).Done());
    changed = old;
    changed.Contact.Set("Ann" + std::string(53, ' '));
    ASSERT_TRUE(ModifyClient(Files(), old, &changed, rec_no).Done());
    ASSERT_TRUE(FindClientByRefNo(Files(), 4, &old, &rec_no).Done());
    ASSERT_TRUE(DeleteClient(Files(), rec_no, nullptr).Done());
    ClientRecord r = Client(20, "New In Folix");
    ASSERT_TRUE(InsertClient(Files(), &r, &rec_no).Done());
    CloseDatabaseFiles(Files());
  }

  // The clients of the database and those of the cards, each as its name
  // and fields; both sorted.
  static void BothSides(std::vector<std::string>* clients, std::vector<std::string>* cards) {
    ASSERT_TRUE(Open());
    WalkClientsByRecord(Files(), [&](const ClientRecord& r, int32_t) {
      std::vector<std::string> row = RecordToRow(r);
      row[static_cast<int>(ClientField::kRefNo)].clear();
      row[static_cast<int>(ClientField::kEntryDate)].clear();
      std::string text;
      for (const std::string& f : row) text += f + "|";
      clients->push_back(text);
      return true;
    });
    CloseDatabaseFiles(Files());
    for (const auto& e : std::filesystem::directory_iterator("cards")) {
      const std::string name = e.path().filename().string();
      if (name.size() < 4 || name.substr(name.size() - 4) != ".vcf") continue;
      std::vector<std::string> stray;
      const std::vector<VcardCard> parsed = ReadVcards(ReadWholeFile(e.path().string()), &stray);
      ASSERT_EQ(parsed.size(), 1u) << name;
      std::vector<std::string> row = RecordToRow(CardToClient(parsed[0]).record);
      row[static_cast<int>(ClientField::kRefNo)].clear();
      row[static_cast<int>(ClientField::kEntryDate)].clear();
      std::string text;
      for (const std::string& f : row) text += f + "|";
      cards->push_back(text);
    }
    std::sort(clients->begin(), clients->end());
    std::sort(cards->begin(), cards->end());
  }

  Headless h_;
};

TEST_F(VdirSyncTest, ARunInterruptedAnywhereIsFinishedByTheNext) {
  // The sides as a run without a fault leaves them.
  MakeScene();
  const SyncReport clean = Run();
  ASSERT_TRUE(clean.Finished()) << clean.error;
  EXPECT_EQ(clean.folix.updated + clean.folix.added + clean.folix.deleted, 3);
  EXPECT_EQ(clean.cards.updated + clean.cards.added + clean.cards.deleted, 3);
  std::vector<std::string> want_clients, want_cards;
  BothSides(&want_clients, &want_cards);
  ASSERT_EQ(want_clients, want_cards);
  ASSERT_EQ(want_clients.size(), 5u);

  struct Kind {
    const char* what;
    FileFaults (*faults)(int64_t n);
  };
  const Kind kinds[] = {
      {"read", [](int64_t n) { return FileFaults{.fail_read = n}; }},
      {"write", [](int64_t n) { return FileFaults{.fail_write = n}; }},
      {"commit", [](int64_t n) { return FileFaults{.fail_sync = n}; }},
      {"full disk", [](int64_t n) { return FileFaults{.disk_full_from = n}; }},
  };
  for (const Kind& kind : kinds) {
    for (int64_t n = 1;; ++n) {
      MakeScene();
      SetFileFaults(kind.faults(n));
      const SyncReport stopped = Run();
      const bool hit = FileOps().faults > 0;
      ResetFileFaults();
      const SyncReport next = Run();
      ASSERT_TRUE(next.Finished()) << kind.what << " " << n << ": " << next.error;
      EXPECT_EQ(next.conflicts, 0) << kind.what << " " << n;
      std::vector<std::string> clients, cards;
      BothSides(&clients, &cards);
      EXPECT_EQ(clients, want_clients) << kind.what << " " << n;
      EXPECT_EQ(cards, want_cards) << kind.what << " " << n;
      const SyncReport after = Run();
      EXPECT_EQ(after.folix.updated + after.folix.added + after.folix.deleted + after.cards.updated +
                    after.cards.added + after.cards.deleted + after.conflicts,
                0)
          << kind.what << " " << n;
      if (!hit) {
        EXPECT_TRUE(stopped.Finished());
        break;
      }
      ASSERT_LT(n, 2000) << kind.what;
    }
  }
}

}  // namespace
}  // namespace folix
