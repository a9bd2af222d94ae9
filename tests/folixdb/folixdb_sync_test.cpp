// folixdb sync: a database and a vdir (one vCard a file) kept alike both
// ways, seen as the user sees them: the files in the folder, the clients
// export lists, the line of counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "folixdb/folixdb_run.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

const char kHeader[] =
    "Name,RefNo,BusinessPhone,FaxPhone,HomePhone,Address1,Address2,Address3,"
    "Contact,EntryDate,Remarks1,Remarks2,Remarks3\r\n";

class FolixdbSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ToolRun run = RunFolixdb({"import", "SHOP", "-"},
                             std::string(kHeader) +
                                 "Acme Ltd,1,613-555-0100,,,1 Main St,,Ottawa,,20240101,Email: a@acme.ca,,\r\n"
                                 "Best Foods,2,,,,,,,Ann,20240102,,,\r\n"
                                 "Cole & Co,3,,,,,,,,20240103,,,\r\n");
    ASSERT_EQ(run.code, 0) << run.err;
    run = Sync();
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_NE(run.out.find("0 updated, 3 new, 0 deleted, 0 conflicts"), std::string::npos) << run.out;
  }
  static ToolRun Sync() { return RunFolixdb({"sync", "SHOP", "cards"}); }
  static std::string Csv() { return RunFolixdb({"export", "SHOP", "--order", "refno"}).out; }
  // The card files of the folder, by name.
  static std::set<std::string> Cards() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("cards")) {
      const std::string n = e.path().filename().string();
      if (n.size() > 4 && n.substr(n.size() - 4) == ".vcf") names.insert(n);
    }
    return names;
  }
  static std::string Card(const std::string& file) { return ReadWholeFile("cards/" + file); }
  static void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = Card(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << text;
    text.replace(at, from.size(), to);
    WriteWholeFile("cards/" + file, text);
  }
  ScopedTempDir dir_;
};

TEST_F(FolixdbSyncTest, TheFirstRunWritesEveryClientAndALaterRunNothing) {
  EXPECT_EQ(Cards(), (std::set<std::string>{"folix-refno-1.vcf", "folix-refno-2.vcf", "folix-refno-3.vcf"}));
  EXPECT_EQ(Card("folix-refno-1.vcf"), RunFolixdb({"export", "SHOP", "--format", "vcard"}).out.substr(
                                           0, Card("folix-refno-1.vcf").size()));
  EXPECT_NE(Card("folix-refno-1.vcf").find("EMAIL:a@acme.ca\r\n"), std::string::npos);
  const std::string before = Csv();
  const ToolRun run = Sync();
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("SHOP <-> cards: 0 updated, 0 new, 0 deleted, 0 conflicts"), std::string::npos)
      << run.out;
  EXPECT_EQ(Csv(), before);
}

TEST_F(FolixdbSyncTest, ChangesOnEitherSideReachTheOther) {
  // In the folder: a card changed, a card new (as khard writes it), a card
  // removed. In FOLIX: a client changed, a client new, a client deleted.
  Replace("folix-refno-1.vcf", "FN:Acme Ltd", "FN:Acme Limited");
  WriteWholeFile("cards/6c1e7d5a.vcf",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:6c1e7d5a\r\nN:Nowak;Anna;;;\r\nFN:Anna Nowak\r\n"
                 "EMAIL:anna@example.pl\r\nTEL;TYPE=CELL:+48 12 345 6789\r\nEND:VCARD\r\n");
  std::filesystem::remove("cards/folix-refno-3.vcf");
  ToolRun run = RunFolixdb({"delete", "SHOP", "2"});
  ASSERT_EQ(run.code, 0) << run.err;
  run = RunFolixdb({"import", "SHOP", "-"}, "Name,RefNo\r\nDale Inc,10\r\n");
  ASSERT_EQ(run.code, 0) << run.err;

  run = Sync();
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("1 updated, 2 new, 2 deleted, 0 conflicts (FOLIX: 1 updated, 1 new, 1 deleted; "
                         "cards: 0 updated, 1 new, 1 deleted)"),
            std::string::npos)
      << run.out;
  // The new card's client takes the next free RefNo; its card keeps its
  // name and UID.
  const std::string csv = Csv();
  EXPECT_NE(csv.find("Acme Limited,1,613-555-0100,,,1 Main St,,Ottawa,,20240101,Email: a@acme.ca,,\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("Dale Inc,10,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Anna Nowak,11,,,,,,,,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Email: anna@example.pl,Mobile: +48 12 345 6789,"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("Best Foods"), std::string::npos);
  EXPECT_EQ(csv.find("Cole & Co"), std::string::npos);
  EXPECT_EQ(Cards(), (std::set<std::string>{"folix-refno-1.vcf", "6c1e7d5a.vcf", "folix-refno-10.vcf"}));
  // The client removed from the folder went to the freed records, where
  // undelete finds it.
  EXPECT_NE(RunFolixdb({"list", "SHOP", "--sort", "deleted"}).out.find("Cole & Co"), std::string::npos);

  // A client changed in FOLIX rewrites its card under the card's own UID,
  // in the card's own version.
  run = RunFolixdb({"delete", "SHOP", "11"});
  ASSERT_EQ(run.code, 0);
  run = RunFolixdb({"import", "SHOP", "-"},
                   "Name,RefNo,Remarks1,Remarks2\r\nAnna Nowak-Kowalska,11,Email: anna@example.pl,"
                   "Mobile: +48 12 345 6789\r\n");
  ASSERT_EQ(run.code, 0) << run.err;
  run = Sync();
  EXPECT_NE(run.out.find("cards: 1 updated, 0 new, 0 deleted"), std::string::npos) << run.out;
  const std::string card = Card("6c1e7d5a.vcf");
  EXPECT_NE(card.find("VERSION:3.0\r\n"), std::string::npos) << card;
  EXPECT_NE(card.find("UID:6c1e7d5a\r\n"), std::string::npos) << card;
  EXPECT_NE(card.find("FN:Anna Nowak-Kowalska\r\n"), std::string::npos) << card;
  EXPECT_NE(card.find("TEL;TYPE=CELL:+48 12 345 6789\r\n"), std::string::npos) << card;
  EXPECT_NE(Sync().out.find(": 0 updated, 0 new, 0 deleted, 0 conflicts"), std::string::npos);
}

TEST_F(FolixdbSyncTest, ACardRewrittenFromFolixKeepsWhatFolixDoesNotHold) {
  // A card from a phone, with a photo, a birthday, a web page and an
  // organisation apart from the name.
  WriteWholeFile("cards/p1.vcf",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p1\r\nN:Nowak;Anna;;;\r\nFN:Anna Nowak\r\n"
                 "ORG:Nowak Sp. z o.o.\r\nBDAY:1980-02-03\r\nURL:https://nowak.example.pl\r\n"
                 "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEx\r\n"
                 " 8eHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA\r\n"
                 "EMAIL:anna@example.pl\r\nEND:VCARD\r\n");
  ToolRun run = Sync();
  ASSERT_EQ(run.code, 0) << run.err;
  // The firm is the client, the person at it the contact.
  ASSERT_NE(Csv().find("Nowak Sp. z o.o.,4,,,,,,,Anna Nowak,"), std::string::npos) << Csv();
  ASSERT_EQ(RunFolixdb({"delete", "SHOP", "4"}).code, 0);
  ASSERT_EQ(RunFolixdb({"import", "SHOP", "-"},
                       "Name,RefNo,Contact,Remarks1\r\nNowak Sp. z o.o.,4,Piotr,Email: anna@example.pl\r\n")
                .code,
            0);
  run = Sync();
  EXPECT_NE(run.out.find("cards: 1 updated, 0 new, 0 deleted"), std::string::npos) << run.out;
  const std::string card = Card("p1.vcf");
  for (const char* kept : {"VERSION:3.0\r\n", "UID:p1\r\n", "FN:Nowak Sp. z o.o.\r\n", "ORG:Nowak Sp. z o.o.\r\n",
                           "BDAY:1980-02-03\r\n", "URL:https://nowak.example.pl\r\n",
                           "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ", "X-ABRELATEDNAMES:Piotr\r\n",
                           "EMAIL;TYPE=INTERNET:anna@example.pl\r\n"}) {
    EXPECT_NE(card.find(kept), std::string::npos) << kept << "\n" << card;
  }
  EXPECT_EQ(card.find("ORG:Anna Nowak"), std::string::npos) << card;
  EXPECT_NE(Sync().out.find(": 0 updated, 0 new, 0 deleted, 0 conflicts"), std::string::npos);
}

TEST_F(FolixdbSyncTest, BothSidesChangedKeepsFolixAndTheCardBesideIt) {
  Replace("folix-refno-2.vcf", "RELATED;TYPE=contact;VALUE=text:Ann", "RELATED;TYPE=contact;VALUE=text:Bob");
  const std::string theirs = Card("folix-refno-2.vcf");
  ASSERT_EQ(RunFolixdb({"delete", "SHOP", "2"}).code, 0);
  ASSERT_EQ(RunFolixdb({"import", "SHOP", "-"}, "Name,RefNo,Contact\r\nBest Foods,2,Carol\r\n").code, 0);
  ToolRun run = Sync();
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("0 updated, 0 new, 0 deleted, 1 conflicts"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("folix-refno-2.vcf: changed on both sides: FOLIX kept its client, the card's "
                         "version is in folix-refno-2.conflict.vcf"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Card("folix-refno-2.conflict.vcf"), theirs);
  EXPECT_NE(Card("folix-refno-2.vcf").find("VALUE=text:Carol\r\n"), std::string::npos);
  EXPECT_NE(Csv().find("Best Foods,2,,,,,,,Carol,"), std::string::npos);
  // Settled: the next run finds nothing to do; the conflict file is the
  // user's.
  run = Sync();
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find(": 0 updated, 0 new, 0 deleted, 0 conflicts"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists("cards/folix-refno-2.conflict.vcf"));
}

TEST_F(FolixdbSyncTest, ARunThatStoppedBeforeItsStateIsFinishedWithoutConflictsOrDoubles) {
  // Both sides changed as a run would have changed them before it
  // stopped: the state still says the old.
  const std::string state = ReadWholeFile("cards/.folix-sync");
  Replace("folix-refno-1.vcf", "FN:Acme Ltd", "FN:Acme Limited");
  WriteWholeFile("cards/new.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:new\r\nFN:Eve\r\nEND:VCARD\r\n");
  ASSERT_EQ(Sync().code, 0);
  WriteWholeFile("cards/.folix-sync", state);
  const std::string csv = Csv();
  const ToolRun run = Sync();
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find(": 0 updated, 0 new, 0 deleted, 0 conflicts"), std::string::npos) << run.out;
  EXPECT_EQ(Csv(), csv);
  EXPECT_EQ(Cards().size(), 4u);
}

// Cards of another program (no RefNo of FOLIX in them) meet clients the
// first time: each pairs with the client of lowest RefNo not paired yet
// whose fields all agree (a card without an entry date agrees with any),
// in the order of the card files; a card no client agrees with is a new
// client.
TEST_F(FolixdbSyncTest, CardsWithoutRefNosPairWithAgreeingClientsInRefNoOrder) {
  ASSERT_EQ(RunFolixdb({"import", "FIRMS", "-"}, std::string(kHeader) +
                                                     "Twin Co,10,,,,,,,,20240105,,,\r\n"
                                                     "Twin Co,11,,,,,,,,20240105,,,\r\n"
                                                     "Dated Ltd,12,,,,,,,,20240106,,,\r\n"
                                                     "Twin Co,14,613-555-0199,,,,,,,20240105,,,\r\n")
                .code,
            0);
  std::filesystem::create_directory("other");
  const auto card = [](const std::string& uid, const std::string& name) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nEND:VCARD\r\n";
  };
  for (const char* n : {"1", "2", "3"}) WriteWholeFile(std::string("other/twin") + n + ".vcf", card(std::string("twin-") + n, "Twin Co"));
  WriteWholeFile("other/dated.vcf", card("dated", "Dated Ltd"));
  const ToolRun run = RunFolixdb({"sync", "FIRMS", "other"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("FOLIX: 0 updated, 1 new, 0 deleted"), std::string::npos) << run.out;
  // The state pairs file, UID and RefNo; the third twin became client 15,
  // and client 14 (a phone more) got a card of its own.
  const std::string state = ReadWholeFile("other/.folix-sync");
  for (const char* pair : {"\ndated.vcf\tdated\t12\t", "\ntwin1.vcf\ttwin-1\t10\t",
                           "\ntwin2.vcf\ttwin-2\t11\t", "\ntwin3.vcf\ttwin-3\t15\t"}) {
    EXPECT_NE(state.find(pair), std::string::npos) << pair << " in\n" << state;
  }
  EXPECT_NE(state.find("\t14\t"), std::string::npos) << state;
  const std::string csv = RunFolixdb({"export", "FIRMS", "--order", "refno"}).out;
  EXPECT_NE(csv.find("\nTwin Co,15,,,,,,,,"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("Dated Ltd,1", csv.find("Dated Ltd,12") + 1), std::string::npos) << csv;
}

TEST_F(FolixdbSyncTest, WhatCannotBeTakenInWaitsAndOddFilesAreLeftAlone) {
  WriteWholeFile("cards/two.vcf", "BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:b\r\nEND:VCARD\r\n");
  WriteWholeFile("cards/long.vcf", "BEGIN:VCARD\r\nFN:" + std::string(60, 'x') + "\r\nEND:VCARD\r\n");
  std::filesystem::create_symlink("/etc/passwd", "cards/link.vcf");
  WriteWholeFile("cards/notes.txt", "not a card");
  ToolRun run = Sync();
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("0 updated, 0 new, 0 deleted, 0 conflicts"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 cards wait"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("two.vcf: holds 2 vCards, a vdir one a file; waits"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("long.vcf: line 2: Name is 60 characters long"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("link.vcf: no regular file; left alone"), std::string::npos) << run.err;
  EXPECT_EQ(ReadWholeFile("cards/notes.txt"), "not a card");
  // Mended, the card comes in.
  WriteWholeFile("cards/long.vcf", "BEGIN:VCARD\r\nFN:Short\r\nEND:VCARD\r\n");
  std::filesystem::remove("cards/two.vcf");
  run = Sync();
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(Csv().find("Short,4,"), std::string::npos);
}

TEST_F(FolixdbSyncTest, RefusesWhatItCannotWorkWith) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* text;
  };
  WriteWholeFile("OTHER.csv", "Name,RefNo\r\nX,1\r\n");
  ASSERT_EQ(RunFolixdb({"import", "OTHER", "OTHER.csv"}).code, 0);
  WriteWholeFile("afile", "");
  const Case cases[] = {
      {{"sync", "SHOP"}, 2, "give a database name and a folder"},
      {{"sync", "SHOP", "cards", "--vcard9"}, 2, "unknown option '--vcard9'"},
      {{"sync", "OTHER", "cards"}, 3, "cards is synced with the database SHOP, not OTHER"},
      {{"sync", "SHOP", "afile"}, 3, "cannot make the folder afile"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunFolixdb(c.args);
    EXPECT_EQ(run.code, c.code) << c.text;
    EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
  }
  WriteWholeFile("cards/.folix-sync", "garbage");
  const ToolRun run = Sync();
  EXPECT_EQ(run.code, 3);
  EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace folix::testing
