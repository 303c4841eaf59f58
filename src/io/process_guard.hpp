// What the process needs before the run opens any file, so that a careless
// start or a limit of the machine cannot turn into silent loss.
#pragma once

namespace zolvane {

// On POSIX systems: opens /dev/null on each of descriptors 0, 1 and 2 that
// is closed, so that no file of the run takes its number and the messages
// never land in a file; ignores SIGXFSZ, so that a write beyond a file-size
// limit fails and is reported instead of killing the process; and ignores
// SIGPIPE, so that a progress line written to a pipe whose reader has gone
// is lost, as on a full device, instead of ending the run half way.
// Ends the process with status 1, silently, if /dev/null cannot be opened:
// there is then nowhere safe to print. Does nothing on Windows.
void guard_process();

}  // namespace zolvane
