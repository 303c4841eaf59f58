// The tool reads no arguments but --help and --version: every file name and
// size is fixed, and any other argument is ignored.
#include <cstring>

#include "driver/build_images.hpp"
#include "driver/messages.hpp"
#include "driver/run_files.hpp"
#include "io/process_guard.hpp"

namespace {

enum class Asked { build, help, version };

// The first argument that is exactly --help or --version, wherever it
// stands, as in other command-line programs: a habit of the user's must
// never start a build over an image being edited in the directory.
Asked asked_for(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return Asked::help;
        if (std::strcmp(argv[i], "--version") == 0) return Asked::version;
    }
    return Asked::build;
}

}  // namespace

int main(int argc, char** argv) {
    zolvane::guard_process();
    const Asked asked = asked_for(argc, argv);
    if (asked == Asked::build) return zolvane::build_images();
    // Its text no more goes into one of the run's files than a run's lines.
    zolvane::RunFiles files;
    zolvane::start_run(files);
    return asked == Asked::help ? zolvane::print_usage() : zolvane::print_version(ZOLVANE_VERSION);
}
