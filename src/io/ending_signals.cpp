/*
 * Blocks the ending signals, looks for them among the pending ones, then discards them or lets
 * them through, with the caller's earlier mask carried between the calls in HeldSignals. The hold
 * comes first and the release last; if the hold failed, the calls after it leave signals and mask
 * alone. On Windows nothing is blocked, so none is ever reported as waiting.
 */
#include "io/ending_signals.hpp"

namespace zolvane {

#if defined(_WIN32)

HeldSignals hold_ending_signals() {
    return {};
}

bool ending_signal_waits(const HeldSignals& /*held*/) {
    return false;
}

void drop_waiting_signals(const HeldSignals& /*held*/) {}

void release_ending_signals(HeldSignals& held) {
    held.held = false;
}

#else

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

HeldSignals hold_ending_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    HeldSignals held;
    held.held = sigprocmask(SIG_BLOCK, &ending, &held.before) == 0;
    return held;
}

bool ending_signal_waits(const HeldSignals& held) {
    sigset_t waiting;
    if (!held.held || sigpending(&waiting) != 0) return false;
    for (const int signal : kEndingSignals) {
        // One the caller had blocked before the hold does not count: the release leaves it
        // blocked, so it would not end the run there.
        if (sigismember(&waiting, signal) == 1 && sigismember(&held.before, signal) != 1) {
            return true;
        }
    }
    return false;
}

void drop_waiting_signals(const HeldSignals& held) {
    sigset_t waiting;
    if (!held.held || sigpending(&waiting) != 0) return;
    for (const int signal : kEndingSignals) {
        if (sigismember(&waiting, signal) != 1) continue;
        // A signal that waits is thrown away when it is set to be ignored;
        // then it is given its own action back.
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        struct sigaction own {};
        if (sigaction(signal, &ignored, &own) == 0) sigaction(signal, &own, nullptr);
    }
}

void release_ending_signals(HeldSignals& held) {
    // Restores the whole earlier mask instead of unblocking the four, so a signal blocked before
    // the hold stays blocked.
    if (held.held) sigprocmask(SIG_SETMASK, &held.before, nullptr);
    held.held = false;
}

#endif

}  // namespace zolvane
