// The scripted platform and the program-level services over it: key reads,
// delays, the emulated timer tick, break and terminate notes, the clock.
#include "platform/scripted_platform.h"

#include <gtest/gtest.h>

#include "base/state_reset.h"
#include "platform/video.h"

namespace folix {
namespace {

// Kept outside the fixture so that the plain functions below can reach them; SetUp sets them back
// to zero for each test.
int tick_count = 0;
int break_count = 0;
int terminate_count = 0;
void CountTick() { ++tick_count; }
void CountBreak() { ++break_count; }
// ExitProgram surfaces as a ProgramExit exception, so it unwinds through whichever platform call
// ran the break vector.
void EndOnBreak() {
  ++break_count;
  ExitProgram(3);
}

// Each test runs on its own platform. It is a member of the fixture, so TearDown must put the
// previous one back before the fixture is destroyed.
class ScriptedPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllState();
    previous_ = InstallPlatform(&p_);
    tick_count = break_count = terminate_count = 0;
  }
  void TearDown() override {
    ResetAllState();
    InstallPlatform(previous_);
  }
  ScriptedPlatform p_;
  Platform* previous_ = nullptr;
};

// F1 takes two reads, 0 and then 59, so three reads present the screen at least three times.
// Reading past the end throws instead of waiting forever.
TEST_F(ScriptedPlatformTest, KeysComeInOrderAndPresentFirst) {
  p_.AddKeys("a<F1>");
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 59);
  EXPECT_GE(p_.PresentCount(), 3);
  EXPECT_THROW(ReadKey(), ScriptExhausted);
}

TEST_F(ScriptedPlatformTest, TicksRunAboutEighteenTimesASecondInDelays) {
  SetTickVector(CountTick);
  Delay(1000);
  EXPECT_EQ(tick_count, 18);
  EXPECT_EQ(p_.MonotonicMs(), 1000);
  // The fraction of a tick carries over between delays: counted separately, 1 s and 9 s would give
  // 18 + 163 = 181, not 182.
  Delay(9000);
  EXPECT_EQ(tick_count, 182);  // 10 s at 18.2065 ticks a second
}

TEST_F(ScriptedPlatformTest, TicksRunWhileReadKeyWaits) {
  SetTickVector(CountTick);
  p_.AddKeys("<wait 2000>x");
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(p_.MonotonicMs(), 2000);
  // 2 s at 18.2065 ticks a second is 36.4, of which 36 are complete.
  EXPECT_EQ(tick_count, 36);
}

// The 500 ms start when 'a' is read at time 0, so delays of 200 and 300 ms use them up and the
// last read adds no time.
TEST_F(ScriptedPlatformTest, AWaitCountsFromTheStepBeforeIt) {
  p_.AddKeys("a<wait 500>b");
  EXPECT_EQ(ReadKey(), 'a');
  Delay(200);  // the user's pause runs on during the program's delay
  EXPECT_FALSE(KeyPressed());
  Delay(300);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(p_.MonotonicMs(), 500);
}

// A break is no key: the same ReadKey call runs the vector and goes on to return 'x'.
TEST_F(ScriptedPlatformTest, BreakNoteCallsTheBreakVector) {
  SetBreakVector(CountBreak);
  p_.AddKeys("<Ctrl-C>x");
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(break_count, 1);
}

TEST_F(ScriptedPlatformTest, BreakWithoutAVectorIsIgnored) {
  p_.AddKeys("<Ctrl-C>x");
  EXPECT_EQ(ReadKey(), 'x');
}

// The exception from the vector leaves Delay at 300 ms, so the clock never reaches 5000.
TEST_F(ScriptedPlatformTest, BreakCutsADelayShort) {
  SetBreakVector(EndOnBreak);
  p_.AddKeys("<wait 300><Ctrl-C>");
  try {
    Delay(5000);
    FAIL() << "the delay ran to its end";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 3);
  }
  EXPECT_EQ(p_.MonotonicMs(), 300);
  EXPECT_EQ(break_count, 1);
}

TEST_F(ScriptedPlatformTest, TerminateRunsTheHandlerOnceThenExits) {
  // The handler runs inside the second ReadKey. Its own ReadKey and Delay calls must not start it
  // again, which the count of 1 checks, and 'b' is never delivered.
  SetTerminateHandler([] {
    ++terminate_count;
    // Nobody answers any more: keys read as Esc, delays cost nothing.
    EXPECT_EQ(ReadKey(), keys::kEsc);
    const int64_t before = ThePlatform().MonotonicMs();
    Delay(2000);
    EXPECT_EQ(ThePlatform().MonotonicMs(), before);
  });
  p_.AddKeys("a<SIGTERM>b");
  EXPECT_EQ(ReadKey(), 'a');
  try {
    ReadKey();
    FAIL() << "ReadKey returned after a terminate note";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(terminate_count, 1);
}

TEST_F(ScriptedPlatformTest, TerminateWithoutAHandlerExitsWithZero) {
  p_.AddKeys("<SIGHUP>");
  try {
    Delay(100);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
}

// KeyPressed would answer false forever here; the exception is what ends a program loop that only
// polls.
TEST_F(ScriptedPlatformTest, PollingAnEmptyScriptForeverStops) {
  EXPECT_THROW(
      {
        for (;;) KeyPressed();
      },
      ScriptExhausted);
}

TEST_F(ScriptedPlatformTest, SnapshotsAreTakenAtTheNextKeyWait) {
  std::vector<std::string> labels;
  // Each entry records label, time and the character at (1, 1), showing which screen the snapshot
  // saw. "@40:Y" is the unlabelled one, taken after the 40 ms wait.
  p_.SetSnapHook([&](const std::string& label) {
    labels.push_back(label + "@" + std::to_string(ThePlatform().MonotonicMs()) + ":" +
                     static_cast<char>(PeekChar(1, 1)));
  });
  p_.AddKeys("<snap first>a<wait 40><snap>b");
  PokeCell(1, 1, 'X', 7);
  EXPECT_TRUE(KeyPressed());  // looks past the snapshot
  EXPECT_TRUE(labels.empty());
  EXPECT_EQ(ReadKey(), 'a');
  PokeCell(1, 1, 'Y', 7);
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(labels, (std::vector<std::string>{"first@0:X", "@40:Y"}));
}

TEST_F(ScriptedPlatformTest, KeysTypedAheadArriveDuringADelay) {
  p_.AddKeys("a<wait 300><ahead>bcd</ahead>e");
  EXPECT_EQ(ReadKey(), 'a');
  Delay(1000);  // they arrive 300 ms into it and wait
  // The whole ahead block has left the script for the buffer; only 'e' is still a step.
  EXPECT_EQ(p_.StepsLeft(), 1u);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(ReadKey(), 'c');
  EXPECT_EQ(ReadKey(), 'd');
  EXPECT_EQ(ReadKey(), 'e');  // a key that follows is typed when asked for
  EXPECT_EQ(p_.MonotonicMs(), 1000);
}

TEST_F(ScriptedPlatformTest, TypeAheadHoldsAPasteOfFourThousandKeysAndRingsOnce) {
  constexpr int kFull = TypeAheadBuffer::kCapacity;
  std::string pasted;
  for (int i = 0; i < kFull + 5; ++i) pasted.push_back(static_cast<char>('a' + i % 26));
  p_.AddKeys("<ahead>" + pasted + "</ahead>u");
  std::string read;
  // One read more than the capacity: the last five pasted keys were dropped, so the extra read
  // gets 'u'. The five losses ring a single bell.
  for (int i = 0; i <= kFull; ++i) read.push_back(static_cast<char>(ReadKey()));
  EXPECT_EQ(read, pasted.substr(0, kFull) + "u");
  EXPECT_EQ(p_.BellCount(), 1);
}

TEST_F(ScriptedPlatformTest, ClearTypeAheadDropsWhatArrivedButNotWhatFollows) {
  p_.AddKeys("<ahead>xyz</ahead><wait 100>k");
  EXPECT_EQ(ReadKey(), 'x');
  ClearTypeAhead();
  // 'y' and 'z' are gone, and 'k' is not due until 100 ms.
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'k');  // typed 100 ms after the others arrived
  EXPECT_EQ(p_.MonotonicMs(), 100);
  p_.AddKeys("mn");  // keys typed as they are asked for are no type-ahead
  ClearTypeAhead();
  EXPECT_EQ(ReadKey(), 'm');
  EXPECT_EQ(ReadKey(), 'n');
}

TEST_F(ScriptedPlatformTest, SoundRingsTheBell) {
  Sound(220);
  NoSound();
  EXPECT_EQ(p_.BellCount(), 1);
}

// The 500 ms survive the carry through every field up to the year. The second case needs the leap
// day: an hour after 23:00 on 28 February 2024 is the 29th.
TEST_F(ScriptedPlatformTest, LocalTimeRunsWithTheClockAcrossTheYear) {
  p_.SetLocalTime(LocalTime{2023, 12, 31, 23, 59, 59, 500});
  Delay(1000);
  const LocalTime t = Today();
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 500);
  p_.SetLocalTime(LocalTime{2024, 2, 28, 23, 0, 0, 0});
  p_.AdvanceClock(3600 * 1000);
  EXPECT_EQ(Today().month, 2);
  EXPECT_EQ(Today().day, 29);
}

// The program's own clock formula over the BIOS tick count.
void ClockFromTicks(uint32_t ticks, int* h, int* m, int* s) {
  // The high word is the hour, the low word the ticks within it, at 5461/5 a minute and 91/5 a
  // second. With 13 and 5624, 28120 / 5461 gives minute 5 and 28120 / 91 = 309 gives second 9, so
  // 13:05:09.
  const uint32_t high = ticks >> 16, low = ticks & 0xFFFF;
  *h = static_cast<int>(high % 24);
  *m = static_cast<int>((low * 5 / 5461) % 60);
  *s = static_cast<int>((low * 5 / 91) % 60);
}

// The two divisors disagree slightly, since 60 * 91 is 5460 and not 5461, so the count must fall
// where minute and second both fit. At minute 59, second 0, only low words 64440 to 64446 do,
// hence the check of each second of the day.
TEST_F(ScriptedPlatformTest, BiosTickCountGivesTheLocalTimeForEverySecond) {
  for (int sec = 0; sec < 86400; ++sec) {
    p_.SetLocalTime(LocalTime{2024, 3, 1, sec / 3600, sec / 60 % 60, sec % 60, 999});
    int h, m, s;
    ClockFromTicks(BiosTickCount(), &h, &m, &s);
    ASSERT_EQ(h * 3600 + m * 60 + s, sec) << h << ":" << m << ":" << s;
  }
  struct Case {
    int h, m, s;
  };
  // The loop above used the last millisecond of each second; these cases use the first.
  for (const Case c : {Case{13, 5, 9}, Case{13, 5, 0}, Case{0, 0, 0}, Case{23, 59, 59}}) {
    p_.SetLocalTime(LocalTime{2024, 3, 1, c.h, c.m, c.s, 0});
    int h, m, s;
    ClockFromTicks(BiosTickCount(), &h, &m, &s);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
  }
}

}  // namespace
}  // namespace folix
