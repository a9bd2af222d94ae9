// The installer, run headless from a temporary distribution folder into
// temporary destinations: both screen types, the forms a destination is
// typed in, every refusal and failure, and Esc at each question.
#include "install/installer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "install/install_paths.h"
#include "platform/dos_dir.h"
#include "platform/dos_env.h"
#include "platform/file_faults.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Colors.def as the two built-in sets write it: the pattern 0xB0 and the
// reserved 0, then Normal, Inverse, Header, Inside, Border, Shadow, Caps,
// Error and Clock, foreground and background each.
const std::string kColourSet("\xB0\x00" "\x00\x03" "\x08\x07" "\x0E\x06" "\x0B\x01"
                             "\x0E\x01" "\x00\x00" "\x0E\x01" "\x0E\x01" "\x00\x04", 20);
const std::string kMonochromeSet("\xB0\x00" "\x07\x00" "\x00\x07" "\x00\x07" "\x07\x00"
                                 "\x07\x00" "\x00\x00" "\x0F\x00" "\x0F\x00" "\x00\x07", 20);

const std::vector<std::string> kFiles = {"folix", "folixdb", "README", "FOLIX.DOC"};

// A harness with a distribution folder dist/ (the four files, programs
// executable, all dated 1 March 2001) and HOME set to home/.
class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dist_ = h_.Dir() + "/dist";
    home_ = h_.Dir() + "/home";
    fs::create_directory(dist_);
    fs::create_directory(home_);
    for (const std::string& name : kFiles) {
      const std::string path = dist_ + "/" + name;
      WriteWholeFile(path, Content(name));
      chmod(path.c_str(), name.starts_with("folix") && name != "FOLIX.DOC" ? 0755 : 0644);
      const struct timespec times[2] = {{983404800, 0}, {983404800, 0}};
      utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    SetEnv("HOME", home_);
  }

  static std::string Content(const std::string& name) {
    return "the distribution's " + name + " " + std::string(name.size() * 1000, 'x');
  }

  // Runs the installer as started from dist/install with `keys`.
  int Install(const std::string& keys) {
    h_.Keys(keys);
    std::string self = dist_ + "/install";
    char* argv[] = {self.data(), nullptr};
    const int code = h_.Run([&] { return InstallMain(1, argv); });
    dir_after_ = CurrentDirectory();
    return code;
  }

  // Keys that choose the screen `type`, blank the field and type `dest`.
  static std::string TypeDest(const std::string& type, const std::string& dest) {
    return type + "<Ctrl-U>" + dest + "<Enter>";
  }

  // Expects the four files copied into `dir` whole, with their times and
  // permission bits, and Colors.def holding `colours`.
  void ExpectInstalled(const std::string& dir, const std::string& colours) {
    for (const std::string& name : kFiles) {
      const std::string from = dist_ + "/" + name, to = dir + "/" + name;
      EXPECT_EQ(ReadWholeFile(to), Content(name)) << name;
      struct stat a, b;
      ASSERT_EQ(stat(from.c_str(), &a), 0);
      ASSERT_EQ(stat(to.c_str(), &b), 0) << name;
      EXPECT_EQ(b.st_mtime, a.st_mtime) << name;
      EXPECT_EQ(b.st_mode & 0777, a.st_mode & 0777) << name;
    }
    EXPECT_EQ(ReadWholeFile(dir + "/Colors.def"), colours);
    EXPECT_TRUE(h_.Contains("FOLIX is now installed"));
    EXPECT_EQ(InstallOutcome, std::vector<std::string>{"FOLIX is now installed in " + dir});
    EXPECT_EQ(dir_after_, dir);
  }

  // Expects an abort that restored the start directory, with `lines` said
  // before "Aborting Install!".
  void ExpectAborted(std::vector<std::string> lines) {
    lines.push_back("Aborting Install!");
    EXPECT_EQ(InstallOutcome, lines);
    EXPECT_TRUE(h_.Contains("Aborting Install!"));
    EXPECT_EQ(dir_after_, h_.Dir());
  }

  Headless h_;
  std::string dist_, home_, dir_after_;
};

TEST_F(InstallerTest, ColourScreenIntoTypedFolder) {
  const std::string dest = h_.Dir() + "/dest";
  EXPECT_EQ(Install(TypeDest("c", dest) + "<snap confirm><Enter>"), 0);
  EXPECT_TRUE(h_.Exited());
  ExpectInstalled(dest, kColourSet);
  EXPECT_TRUE(h_.Snap("confirm").Contains("Destination directory is:"));
  EXPECT_TRUE(h_.Snap("confirm").Contains(dest));
  EXPECT_TRUE(h_.Snap("confirm").Contains("To continue with installation press ENTER, ESC to abort"));
  EXPECT_EQ(h_.Bells(), 0);
}

TEST_F(InstallerTest, MonochromeScreenIntoDefaultFolder) {
  EXPECT_EQ(Install("<snap type>M<snap dest><Enter><Enter>"), 0);
  ExpectInstalled(home_ + "/FOLIX", kMonochromeSet);
  const ScreenImage& type = h_.Snap("type");
  EXPECT_TRUE(type.Contains("Is your screen (M)onochrome or (C)olor?"));
  EXPECT_EQ(type.RowText(25), "ESC - Exit Install");
  const ScreenImage& dest = h_.Snap("dest");
  EXPECT_TRUE(dest.Contains("Client Database Program FOLIX"));
  EXPECT_TRUE(dest.Contains("INPUT DIRECTORY NAME"));
  EXPECT_TRUE(dest.Contains("Please enter directory in which to install FOLIX:"));
  EXPECT_TRUE(dest.Contains(home_ + "/FOLIX"));  // the default, as a full path
  EXPECT_TRUE(dest.RowText(25).starts_with("Press ESC to exit install"));
}

// Arrow keys arrive as 0 and a scan code; Right's scan code is the letter
// M, which must not answer the question.
TEST_F(InstallerTest, ExtendedKeysDoNotAnswerTheScreenType) {
  const std::string dest = h_.Dir() + "/dest";
  EXPECT_EQ(Install("<Right><Home>" + TypeDest("c", dest) + "<Enter>"), 0);
  ExpectInstalled(dest, kColourSet);
}

// Paths are UTF-8 on the system and code page 437 on the screen: a home
// folder with accents is offered as it is and reached, a typed accent makes
// a UTF-8 name, and a home the screen cannot show is offered as "~/FOLIX".
TEST_F(InstallerTest, PathsWithAccents) {
  const std::string jose = h_.Dir() + "/jos\xC3\xA9";
  fs::create_directory(jose);
  SetEnv("HOME", jose);
  EXPECT_EQ(Install("c<snap field><Enter><Enter>"), 0);
  EXPECT_TRUE(h_.Snap("field").Contains(jose + "/FOLIX"));
  ExpectInstalled(jose + "/FOLIX", kColourSet);
}

TEST_F(InstallerTest, TypedAccentMakesAUtf8Name) {
  const std::string dest = home_ + "/Client\xC3\xA8le";
  EXPECT_EQ(Install(TypeDest("c", "~/Client\xC3\xA8le") + "<snap confirm><Enter>"), 0);
  EXPECT_TRUE(h_.Snap("confirm").Contains(dest));
  ExpectInstalled(dest, kColourSet);
}

TEST_F(InstallerTest, HomeTheScreenCannotShowIsOfferedShort) {
  const std::string home = h_.Dir() + "/\xE6\x9D\x8E";  // a CJK character
  fs::create_directory(home);
  SetEnv("HOME", home);
  EXPECT_EQ(Install("c<snap field><Enter><snap confirm><Enter>"), 0);
  EXPECT_TRUE(h_.Snap("field").Contains("~/FOLIX"));
  EXPECT_TRUE(h_.Snap("confirm").Contains("/?/FOLIX"));
  ExpectInstalled(home + "/FOLIX", kColourSet);
}

// The field takes 67 characters.
TEST_F(InstallerTest, LongDestinationFitsTheField) {
  std::string dest = h_.Dir() + "/";
  dest += std::string(static_cast<size_t>(kDirLength) - dest.size(), 'd');
  ASSERT_EQ(dest.size(), 67u);
  // Typing the last position accepts the field.
  EXPECT_EQ(Install("c<Ctrl-U>" + dest + "<snap confirm><Enter>"), 0);
  EXPECT_TRUE(h_.Snap("confirm").Contains("Destination directory is:"));
  ExpectInstalled(dest, kColourSet);
}

// A destination whose full path is longer than the confirmation row shows
// its end after "...".
TEST_F(InstallerTest, LongFullPathShowsItsEnd) {
  const std::string deep = home_ + "/" + std::string(40, 'h');
  fs::create_directory(deep);
  SetEnv("HOME", deep);
  const std::string dest = deep + "/" + std::string(40, 'd');
  EXPECT_EQ(Install(TypeDest("c", "~/" + std::string(40, 'd')) + "<snap confirm><Enter>"), 0);
  const std::string row = h_.Snap("confirm").RowText(18);
  EXPECT_EQ(row, "   \xE2\x95\x91 ..." + dest.substr(dest.size() - 68) + " \xE2\x95\x91");
  ExpectInstalled(dest, kColourSet);
}

// Ctrl-C at a question aborts the installation like Esc.
TEST_F(InstallerTest, CtrlCAtAQuestionAborts) {
  EXPECT_EQ(Install("c<Ctrl-C>"), 1);
  ExpectAborted({});
  EXPECT_FALSE(fs::exists(home_ + "/FOLIX"));
}

// Typed forms of one destination, each expanded before it is compared and
// created: relative, with a trailing "/", with "." and "..", with "~".
struct TypedForm {
  const char* typed;
  const char* folder;  // where it lands, under the start directory
};

class TypedDestinationTest : public InstallerTest,
                             public ::testing::WithParamInterface<TypedForm> {};

TEST_P(TypedDestinationTest, IsExpandedBeforeUse) {
  const std::string dest = h_.Dir() + "/" + GetParam().folder;
  EXPECT_EQ(Install(TypeDest("m", GetParam().typed) + "<snap confirm><Enter>"), 0);
  ExpectInstalled(dest, kMonochromeSet);
  // The confirmation shows the expanded form, without a trailing "/".
  EXPECT_EQ(h_.Snap("confirm").RowText(18).find("\xE2\x95\x91 " + dest + " "), 3u);
}

INSTANTIATE_TEST_SUITE_P(Forms, TypedDestinationTest,
                         ::testing::Values(TypedForm{"inst", "inst"}, TypedForm{"inst/", "inst"},
                                           TypedForm{"./x/../inst//", "inst"},
                                           TypedForm{"~/mine", "home/mine"}));

TEST_F(InstallerTest, ExistingDestinationIsUsedAndItsFilesOverwritten) {
  const std::string dest = h_.Dir() + "/dest";
  fs::create_directory(dest);
  WriteWholeFile(dest + "/folix", "an older folix, longer than the new one " + std::string(9000, 'o'));
  WriteWholeFile(dest + "/Colors.def", std::string(20, '\x01'));
  WriteWholeFile(dest + "/CLIENTS.DBC", "kept");
  EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 0);
  ExpectInstalled(dest, kColourSet);
  EXPECT_EQ(ReadWholeFile(dest + "/CLIENTS.DBC"), "kept");
}

// A colours file that cannot be written (a folder stands under its name)
// is reported and the installation aborted, never called a success.
TEST_F(InstallerTest, ColoursFileThatCannotBeWrittenAborts) {
  const std::string dest = h_.Dir() + "/dest";
  fs::create_directories(dest + "/Colors.def");
  EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 1);
  EXPECT_FALSE(h_.Contains("FOLIX is now installed"));
  ExpectAborted({"**** Error cannot write Colors.def ****"});
  EXPECT_TRUE(fs::is_directory(dest + "/Colors.def"));
}

// The root keeps its "/" (shown, then the installation is declined).
TEST_F(InstallerTest, RootKeepsItsSlash) {
    EXPECT_EQ(Install(TypeDest("c", "/") + "<snap confirm><Esc>"), 1);
  EXPECT_EQ(h_.Snap("confirm").RowText(18), "   \xE2\x95\x91 /" + std::string(71, ' ') + "\xE2\x95\x91");
  ExpectAborted({});
}

// The folders above the destination that are missing are made too, as
// mkdir -p makes them.
TEST_F(InstallerTest, MissingParentsAreCreated) {
  const std::string dest = h_.Dir() + "/srv/shop/Shop Files/FOLIX";
  EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 0);
  ExpectInstalled(dest, kColourSet);
  EXPECT_EQ(h_.Bells(), 0);
}

// A destination that cannot be a folder (a file stands there, or above
// it) is refused, the file untouched and no folder left behind.
TEST_F(InstallerTest, DestinationThatIsAFileCannotBeCreated) {
  WriteWholeFile(h_.Dir() + "/taken", "a file of the user's");
  for (const std::string& dest : {h_.Dir() + "/taken", h_.Dir() + "/taken/dest"}) {
    SCOPED_TRACE(dest);
    ResetInstallerState();
    ASSERT_EQ(ChangeDirectory(h_.Dir()), 0);
    const int bells = h_.Bells();
    EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 1);
    EXPECT_TRUE(h_.Contains("**** Error cannot create directory ****"));
    ExpectAborted({"**** Error cannot create directory ****"});
    EXPECT_EQ(h_.Bells(), bells + 1);
  }
  EXPECT_EQ(ReadWholeFile(h_.Dir() + "/taken"), "a file of the user's");
}

// The distribution folder itself, typed as it is, relative, or through a
// symbolic link, is refused before anything is created.
TEST_F(InstallerTest, SourceAsDestinationIsRefused) {
  ASSERT_EQ(symlink(dist_.c_str(), (h_.Dir() + "/link").c_str()), 0);
  const std::string same = "**** Error source and destination directory cannot be the same ****";
  for (const std::string& typed : {dist_, std::string("dist/"), std::string("link"), h_.Dir() + "/link/"}) {
    SCOPED_TRACE(typed);
    ResetInstallerState();
    ASSERT_EQ(ChangeDirectory(h_.Dir()), 0);
    const int bells = h_.Bells();
    EXPECT_EQ(Install(TypeDest("c", typed)), 1);
    EXPECT_TRUE(h_.Contains(same));
    ExpectAborted({same});
    EXPECT_EQ(h_.Bells(), bells + 1);
    EXPECT_FALSE(fs::exists(dist_ + "/Colors.def"));
  }
}

// The names in `dir`, sorted (hidden ones too).
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A missing distribution file stops the copy; what was copied before it is
// taken away again, the folders made for it too, and a folder that was
// there already keeps only what it held.
TEST_F(InstallerTest, MissingDistributionFileLeavesNothingBehind) {
  fs::remove(dist_ + "/README");
  const std::string missing = "**** Error source file README does not exist ****";
  const std::string made = h_.Dir() + "/new/tree/dest";
  EXPECT_EQ(Install(TypeDest("c", made) + "<Enter>"), 1);
  EXPECT_TRUE(h_.Contains(missing));
  ExpectAborted({missing});
  EXPECT_FALSE(fs::exists(h_.Dir() + "/new"));

  const std::string kept = h_.Dir() + "/kept";
  fs::create_directory(kept);
  WriteWholeFile(kept + "/folix", "an older folix");
  ResetInstallerState();
  ASSERT_EQ(ChangeDirectory(h_.Dir()), 0);
  EXPECT_EQ(Install(TypeDest("c", kept) + "<Enter>"), 1);
  ExpectAborted({missing});
  EXPECT_EQ(NamesIn(kept), std::vector<std::string>{"folix"});
  EXPECT_EQ(ReadWholeFile(kept + "/folix"), "an older folix");
}

// A full disk part way: said on the bottom line, the installation aborted,
// the copies made and the folder made for them taken away, so that no
// program stands alone in the folder as if it were installed.
TEST_F(InstallerTest, FullDiskLeavesNothingBehind) {
  const std::string dest = h_.Dir() + "/dest";
  SetFileFaults({.disk_full_from = 2});  // the first file fits, folixdb does not
  EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 1);
  ResetFileFaults();
  const std::string full = "Disk full trying to copying from " + dist_ + "/folixdb to " + dest + "/folixdb";
  EXPECT_EQ(h_.RowText(25), full.substr(0, 80));
  ExpectAborted({full});
  EXPECT_FALSE(fs::exists(dest));
}

// The destination folder cannot be written: said, nothing left.
TEST_F(InstallerTest, ReadOnlyDestinationAborts) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  const std::string dest = h_.Dir() + "/dest";
  fs::create_directory(dest);
  chmod(dest.c_str(), 0555);
  EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 1);
  chmod(dest.c_str(), 0755);
  ASSERT_EQ(InstallOutcome.size(), 2u);
  EXPECT_TRUE(InstallOutcome[0].starts_with("Cannot create " + dest + "/folix: ")) << InstallOutcome[0];
  ExpectAborted({InstallOutcome[0]});
  EXPECT_TRUE(NamesIn(dest).empty());
}

// A symbolic link standing under a file's name is replaced by the file; the
// file it pointed to keeps its contents and permission bits.
TEST_F(InstallerTest, LinkInTheDestinationIsReplacedNeverWrittenThrough) {
  const std::string dest = h_.Dir() + "/dest", victim = h_.Dir() + "/notes.txt";
  fs::create_directory(dest);
  WriteWholeFile(victim, "the user's own notes");
  chmod(victim.c_str(), 0600);
  ASSERT_EQ(symlink(victim.c_str(), (dest + "/README").c_str()), 0);
  EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 0);
  ExpectInstalled(dest, kColourSet);
  EXPECT_FALSE(fs::is_symlink(dest + "/README"));
  EXPECT_EQ(ReadWholeFile(victim), "the user's own notes");
  struct stat st;
  ASSERT_EQ(stat(victim.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(NamesIn(dest), (std::vector<std::string>{"Colors.def", "FOLIX.DOC", "README", "folix", "folixdb"}));
}

// Any other failure says what failed and why, and aborts too.
TEST_F(InstallerTest, DestinationFileThatCannotBeCreatedAborts) {
  const std::string dest = h_.Dir() + "/dest";
  fs::create_directories(dest + "/README");  // a folder where the file goes
  EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 1);
  ASSERT_EQ(InstallOutcome.size(), 2u);
  EXPECT_TRUE(InstallOutcome[0].starts_with("Cannot create " + dest + "/README: ")) << InstallOutcome[0];
  ExpectAborted({InstallOutcome[0]});
  EXPECT_TRUE(fs::is_directory(dest + "/README"));
  EXPECT_FALSE(fs::exists(dest + "/Colors.def"));
}

// A destination file that is a hard link to the distribution's own file is
// replaced by a copy of its own, and the distribution stays whole.
TEST_F(InstallerTest, DestinationFileLinkedToTheSourceIsReplaced) {
  const std::string dest = h_.Dir() + "/dest";
  fs::create_directory(dest);
  ASSERT_EQ(link((dist_ + "/README").c_str(), (dest + "/README").c_str()), 0);
  EXPECT_EQ(Install(TypeDest("c", dest) + "<Enter>"), 0);
  ExpectInstalled(dest, kColourSet);
  EXPECT_EQ(ReadWholeFile(dist_ + "/README"), Content("README"));
  struct stat a, b;
  ASSERT_EQ(stat((dist_ + "/README").c_str(), &a), 0);
  ASSERT_EQ(stat((dest + "/README").c_str(), &b), 0);
  EXPECT_NE(a.st_ino, b.st_ino);
}

TEST_F(InstallerTest, EscAtTheScreenTypeChangesNothing) {
  EXPECT_EQ(Install("<Esc>"), 1);
  EXPECT_TRUE(h_.Exited());
  EXPECT_TRUE(InstallOutcome.empty());
  EXPECT_FALSE(fs::exists(home_ + "/FOLIX"));
  EXPECT_FALSE(h_.Contains("Aborting Install!"));
  EXPECT_EQ(dir_after_, h_.Dir());
}

TEST_F(InstallerTest, EscAtTheDirectoryAborts) {
  EXPECT_EQ(Install("c<Esc>"), 1);
  ExpectAborted({});
  EXPECT_FALSE(fs::exists(home_ + "/FOLIX"));
  EXPECT_EQ(h_.RowText(12), "");  // the screen was cleared
}

TEST_F(InstallerTest, EscAtTheConfirmationAborts) {
  EXPECT_EQ(Install("c<Enter><Esc>"), 1);
  ExpectAborted({});
  EXPECT_FALSE(fs::exists(home_ + "/FOLIX"));
}

// The default is cut to nothing: a blank destination cannot be accepted.
TEST_F(InstallerTest, BlankDestinationIsNotAccepted) {
  EXPECT_EQ(Install("c<Ctrl-U><Enter><snap refused><Esc>"), 1);
  EXPECT_TRUE(h_.Snap("refused").Contains("INPUT DIRECTORY NAME"));
  ExpectAborted({});
}

// Too little memory for the engine: its error box before the first
// question, and nothing installed.
TEST_F(InstallerTest, EngineMemoryShortStopsBeforeTheFirstQuestion) {
  EngineAllocationRefused = true;
  EXPECT_EQ(Install("<snap box>x"), 1);
  EXPECT_TRUE(h_.Snap("box").Contains("Index Engine Error"));
  EXPECT_TRUE(h_.Snap("box").Contains("Error 1005"));
  EXPECT_FALSE(h_.Snap("box").Contains("Is your screen"));
  EXPECT_FALSE(fs::exists(home_ + "/FOLIX"));
}

TEST(NormalizeDirTest, MakesFullPaths) {
  Headless h;
  SetEnv("HOME", "/home/user/");
  struct Case {
    std::string typed, normal;
  };
  const Case cases[] = {
      {"/", "/"},
      {"/..", "/"},
      {"/opt/FOLIX/", "/opt/FOLIX"},
      {"//opt//./FOLIX", "/opt/FOLIX"},
      {"/opt/a/../FOLIX", "/opt/FOLIX"},
      {"FOLIX", h.Dir() + "/FOLIX"},
      {"./FOLIX/.", h.Dir() + "/FOLIX"},
      {"~", "/home/user"},
      {"~/FOLIX", "/home/user/FOLIX"},
      {"~x", h.Dir() + "/~x"},
  };
  for (const Case& c : cases) {
    std::string dir = c.typed;
    NormalizeDir(dir);
    EXPECT_EQ(dir, c.normal) << c.typed;
  }
}

TEST(NormalizeDirTest, DefaultDestinationIsTheHomeFolder) {
  Headless h;
  SetEnv("HOME", "/home/user");
  EXPECT_EQ(DefaultDestDir(), "/home/user/FOLIX");
  SetEnv("HOME", "/" + std::string(70, 'h'));
  EXPECT_EQ(DefaultDestDir(), "~/FOLIX");  // the full path would not fit
  UnsetEnv("HOME");
  EXPECT_EQ(DefaultDestDir(), h.Dir() + "/FOLIX");
}

}  // namespace
}  // namespace folix
