// The top line (screen row 1: company name, today's date and a running
// clock) and the status line below it (row 1 of the work window: sort
// order, lowest entry date, RefNo range and record counts).
//
// While the top line is on, the work window is screen rows 2-25 and the
// message line its row 24; the program's own output never reaches row 1,
// which only ClockTick writes, straight into video memory, from the timer
// tick (about once a second: every 18th tick).
#ifndef FOLIX_RECORDS_TOP_LINE_H_
#define FOLIX_RECORDS_TOP_LINE_H_

#include <cstdint>
#include <string>

#include "lists/list_settings.h"  // CompanyName

namespace folix {

// The company name of the top line is CompanyName (lists/list_settings.h).
// Today's date in the long form ("Fri Jan 05, 1990"), recomputed by start-up
// and by every ShowStatusLine.
extern std::string TopLineDate;
// Timer ticks since the top line was last redrawn, 0..17.
extern uint8_t TickCount;
// Lowest and highest key of the date index (8 characters; the lowest is
// the earliest date that is set, passing over clients without one) and of
// the RefNo index (5 characters); blanks while the database has no record
// in use (LowDateKey also while no client has a date).
extern std::string LowDateKey, HighDateKey;
extern std::string LowRefNoKey, HighRefNoKey;

// Screen cells (from 0) where the top line's texts start: company name 2,
// date 50, clock 69 (screen columns 3, 51 and 70).
inline constexpr int kCompanyCell = 2;
inline constexpr int kDateCell = 50;
inline constexpr int kClockCell = 69;

// Switches the top line and its clock on: clears the active window, saves
// the timer-tick vector and installs ClockTick, makes screen rows 2-25 the
// work window (MessageRow 24, TopLineInUse) and draws screen row 1 at once,
// then waits ErrorDelay ms (during which the clock runs). Switching on while
// on does nothing.
void TopLineOn();

// TopLineOn without the wait: start-up draws the whole first screen first
// and waits then, before the first box.
void StartTopLineClock();

// Switches them off: puts the saved tick vector back, makes the whole screen
// the work window, clears screen row 1, MessageRow 25, TopLineInUse false.
// Harmless while off.
void TopLineOff();

// The timer-tick handler: on every 18th tick redraws screen row 1 in the
// clock colour with the company name, TopLineDate and the time taken from
// the BIOS tick count.
void ClockTick();

// "HH:MM:SS" of a BIOS tick count since midnight, by the clock's formula:
// hours = high word mod 24, minutes = (low word * 5 / 5461) mod 60, seconds
// = (low word * 5 / 91) mod 60.
std::string ClockText(uint32_t ticks);

// Redraws screen row 1 now (what ClockTick does on its 18th tick).
void DrawTopLine();

// Reads today's date (TopLineDate := its long form) and draws the status
// line on row 1 of the work window in the normal colour: "Sort=..." at
// column 1, "MinDate=" and the lowest entry date at 16, "RefNo: " low
// " to " high at 34, "Recs: Usd=" and the used count, " Tot=" and the
// record count of the data file (5 characters each) at 56.
void ShowStatusLine();

// Recomputes LowDateKey, HighDateKey, LowRefNoKey and HighRefNoKey from the
// current database's date and RefNo indexes (blanks when no record is in
// use or no database is open). Leaves both indexes positioned at their last
// key; CurrentRecNo is not touched.
void RefreshKeyRange();

// Every value above back to its start and the saved tick vector forgotten,
// without touching the screen or the vectors (for tests). TopLineInUse and
// MessageRow are the kit's (ResetScreenKitState).
void ResetTopLineState();

}  // namespace folix

#endif  // FOLIX_RECORDS_TOP_LINE_H_
