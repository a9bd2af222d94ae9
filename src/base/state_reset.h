// One place that puts every piece of program-wide state back to its start.
//
// Each subsystem keeps its state in globals with a Reset...State() function.
// A subsystem registers that function once from a static initialiser in its
// own .cpp file:
//
//   namespace { const bool registered = RegisterStateReset(ResetEngineState); }
//
// or, where the reset function is the one place of the start values, with
// StartState (below), which also runs it at program start.
//
// and ResetAllState() calls every registered function. Only the subsystems
// linked into a program register, which are exactly those whose state it can
// have touched. The platform's own state (the video memory and window
// model, the vectors and handlers) registers with RegisterEarlyStateReset
// and is reset first. The headless test harness calls ResetAllState()
// before and after every run.
#ifndef FOLIX_BASE_STATE_RESET_H_
#define FOLIX_BASE_STATE_RESET_H_

namespace folix {

using StateResetFn = void (*)();

// Adds `fn` to the functions ResetAllState() calls (a function registered
// twice runs once). Always returns true, so it can initialise a static.
// Reset functions must not depend on each other's order.
bool RegisterStateReset(StateResetFn fn);

// Gives a subsystem's state its start values now, at program start, and
// registers `fn` as RegisterStateReset does: so the start values are
// written in one place, the reset function, and a reset cannot drift from
// what the program starts with. Call it from a static initialiser placed
// after the definitions of the state it sets (which then need no values of
// their own); `fn` may touch only its own file's state. Returns true.
bool StartState(StateResetFn fn);

// The same for state that every other reset may rely on being back at its
// start already (the platform's): these run before all the others.
bool RegisterEarlyStateReset(StateResetFn fn);

// Runs the early functions and then every other registered function, each
// group in registration order.
void ResetAllState();

}  // namespace folix

#endif  // FOLIX_BASE_STATE_RESET_H_
