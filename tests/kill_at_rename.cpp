// A library preloaded into a program under test: its first rename() kills
// the process, as a crash or a kill -9 between the last write of a file and
// its rename would. Linux only.
#include <csignal>
#include <cstdio>

extern "C" int rename(const char* /*from*/, const char* /*to*/) {
    std::raise(SIGKILL);
    return -1;
}
