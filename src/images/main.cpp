// The tool builds from fixed names and takes no argument but --help and
// --version (images/command_line.hpp); any other stops it before it opens
// a file.
#include <cstddef>
#include <span>

#include "images/build_images.hpp"
#include "images/command_line.hpp"
#include "images/messages.hpp"
#include "images/run_files.hpp"
#include "io/process_guard.hpp"

int main(int argc, char** argv) {
    zolvane::guard_process();
    const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                            static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    const zolvane::ToolRequest request = zolvane::read_command_line(args);
    if (request.asked == zolvane::Asked::build) return zolvane::build_images();
    // Its text no more goes into one of the run's files than a run's lines.
    zolvane::RunFiles files;
    zolvane::start_run(files);
    switch (request.asked) {
        case zolvane::Asked::help:
            return zolvane::print_usage();
        case zolvane::Asked::version:
            return zolvane::print_version(ZOLVANE_VERSION);
        case zolvane::Asked::build:
        case zolvane::Asked::usage_error:
            break;
    }
    return zolvane::print_usage_error(request.fault, request.quoted);
}
