// The signals that end a run from outside (a Ctrl-C, a kill, a closed
// terminal), held back while a file of the user's is changed, so that they
// end the run before the change or not at all.
#pragma once

#if !defined(_WIN32)
#include <csignal>
#endif

namespace zolvane {

// The signal mask to restore once the signals are let through again.
struct HeldSignals {
#if !defined(_WIN32)
    sigset_t before{};
#endif
    bool held = false;
};

// Holds back SIGINT, SIGTERM, SIGHUP and SIGQUIT (POSIX; nothing on
// Windows): one sent meanwhile waits until release_ending_signals().
HeldSignals hold_ending_signals();

// Whether one of them was sent while they were held.
bool ending_signal_waits(const HeldSignals& held);

// Throws away those sent while they were held: the change they would have
// come before is made, and the run ends as it would have without them.
void drop_waiting_signals(const HeldSignals& held);

// Lets them through again: one that waits ends the run here.
void release_ending_signals(HeldSignals& held);

}  // namespace zolvane
