// FOLIX and a CardDAV server, through vdirsyncer as the README sets it up:
// Radicale on 127.0.0.1 with a store of its own, vdirsyncer carrying the
// folder that folixdb sync keeps to and from it, and a second folder
// standing for a phone that syncs with the same server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "folixdb/folixdb_run.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

// A port on 127.0.0.1 that nothing listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// True once something accepts connections on `port`.
bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Runs a shell command in the working directory; its exit code, with its
// output in `*out`.
int Shell(const std::string& command, std::string* out) {
  const int status = std::system((command + " >shell.out 2>&1").c_str());
  *out = ReadWholeFile("shell.out");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The vdirsyncer configuration of the README, for the folder `cards`
// (FOLIX's) and the folder `phone`.
std::string VdirsyncerConfig(const std::string& dir, int port) {
  std::string config = "[general]\nstatus_path = \"" + dir + "/status/\"\n";
  for (const char* side : {"folix", "phone"}) {
    const std::string s = side;
    config += "\n[pair " + s + "]\na = \"" + s + "_cards\"\nb = \"" + s +
              "_server\"\ncollections = null\n"
              "\n[storage " + s + "_cards]\ntype = \"filesystem\"\npath = \"" + dir + "/" +
              (s == "folix" ? "cards" : "phone") +
              "/\"\nfileext = \".vcf\"\n"
              "\n[storage " + s + "_server]\ntype = \"carddav\"\nurl = \"http://127.0.0.1:" +
              std::to_string(port) +
              "/folix/contacts/\"\nusername = \"folix\"\npassword = \"secret\"\n";
  }
  return config;
}

class CarddavSyncTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (radicale_ > 0) kill(radicale_, SIGTERM);
  }
  // Starts Radicale with its store in the test's folder; false when it
  // does not come up.
  bool StartRadicale(int port) {
    std::filesystem::create_directories("store/collection-root/folix/contacts");
    WriteWholeFile("store/collection-root/folix/contacts/.Radicale.props", "{\"tag\": \"VADDRESSBOOK\"}");
    const std::string command = "radicale --server-hosts 127.0.0.1:" + std::to_string(port) +
                                " --auth-type none --storage-filesystem-folder \"$PWD/store\""
                                " --logging-level warning >radicale.log 2>&1 & echo $! >radicale.pid";
    if (std::system(command.c_str()) != 0) return false;
    radicale_ = std::atoi(ReadWholeFile("radicale.pid").c_str());
    // Radicale takes a moment to listen; it is polled, not timed.
    for (int i = 0; i < 600 && !Listening(port); ++i) usleep(50 * 1000);
    return Listening(port);
  }
  std::string Vdirsyncer(const std::string& args) {
    std::string out;
    EXPECT_EQ(Shell("vdirsyncer -c vdirsyncer.conf " + args, &out), 0) << args << "\n" << out;
    return out;
  }
  static std::string Csv() { return RunFolixdb({"export", "SHOP", "--order", "refno"}).out; }

  ScopedTempDir dir_;
  int radicale_ = 0;
};

TEST_F(CarddavSyncTest, ChangesOnThePhoneReachFolixAndFolixChangesTheServer) {
  std::string out;
  if (Shell("command -v radicale && command -v vdirsyncer", &out) != 0) {
    GTEST_SKIP() << "radicale or vdirsyncer is not installed (apt-get install radicale vdirsyncer)";
  }
  const int port = FreePort();
  ASSERT_TRUE(StartRadicale(port)) << ReadWholeFile("radicale.log");
  const std::string dir = std::filesystem::current_path().string();
  WriteWholeFile("vdirsyncer.conf", VdirsyncerConfig(dir, port));
  std::filesystem::create_directories("phone");

  ToolRun run = RunFolixdb({"import", "SHOP", "-"},
                           "Name,RefNo,BusinessPhone,Contact,Remarks1\r\n"
                           "Acme Ltd,1,613-555-0100,,Email: a@acme.ca\r\nBest Foods,2,,Ann,\r\n");
  ASSERT_EQ(run.code, 0) << run.err;
  run = RunFolixdb({"sync", "SHOP", "cards"});
  ASSERT_EQ(run.code, 0) << run.err;
  Vdirsyncer("discover </dev/null");
  Vdirsyncer("sync folix");
  Vdirsyncer("sync phone");
  ASSERT_TRUE(std::filesystem::exists("phone/folix-refno-1.vcf"));

  // On the phone: a client renamed, a client added.
  std::string card = ReadWholeFile("phone/folix-refno-1.vcf");
  card.replace(card.find("FN:Acme Ltd"), 11, "FN:Acme Limited");
  WriteWholeFile("phone/folix-refno-1.vcf", card);
  WriteWholeFile("phone/3f2a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:3f2a\r\nN:Nowak;Anna;;;\r\n"
                                   "FN:Anna Nowak\r\nTEL;TYPE=CELL:+48 12 345 6789\r\nEND:VCARD\r\n");
  Vdirsyncer("sync phone");
  Vdirsyncer("sync folix");
  run = RunFolixdb({"sync", "SHOP", "cards"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("FOLIX: 1 updated, 1 new, 0 deleted"), std::string::npos) << run.out;
  const std::string csv = Csv();
  EXPECT_NE(csv.find("Acme Limited,1,613-555-0100,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Anna Nowak,3,,,,,,,,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Mobile: +48 12 345 6789"), std::string::npos) << csv;

  // In FOLIX: a client's contact changed; it reaches the server and the
  // phone.
  ASSERT_EQ(RunFolixdb({"delete", "SHOP", "2"}).code, 0);
  ASSERT_EQ(RunFolixdb({"import", "SHOP", "-"}, "Name,RefNo,Contact\r\nBest Foods,2,Carol\r\n").code, 0);
  run = RunFolixdb({"sync", "SHOP", "cards"});
  EXPECT_NE(run.out.find("cards: 1 updated, 0 new, 0 deleted"), std::string::npos) << run.out;
  Vdirsyncer("sync folix");
  const std::string on_server = ReadWholeFile("store/collection-root/folix/contacts/folix-refno-2.vcf");
  EXPECT_NE(on_server.find("RELATED;TYPE=contact;VALUE=text:Carol\r\n"), std::string::npos) << on_server;
  Vdirsyncer("sync phone");
  EXPECT_NE(ReadWholeFile("phone/folix-refno-2.vcf").find("VALUE=text:Carol"), std::string::npos);
  // Nothing left to do on either side.
  EXPECT_NE(RunFolixdb({"sync", "SHOP", "cards"}).out.find(": 0 updated, 0 new, 0 deleted, 0 conflicts"),
            std::string::npos);
}

}  // namespace
}  // namespace folix::testing
