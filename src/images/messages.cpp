/*
 * Words everything the tool says and turns it into an exit status. Help and version text goes to
 * standard output and a usage error to standard error, and these functions return the status for
 * main() to hand on. The fail_ functions instead print at most one line and end the process
 * through stop(), so none of them comes back to its caller. Nothing is kept between calls but what
 * the standard streams themselves hold.
 */
#include "images/messages.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "about/project_texts.hpp"
#include "pipeline/record_lines.hpp"
#include "pipeline/same_file_line.hpp"

namespace zolvane {

namespace {

// std::exit() flushes and closes the open streams, so a line printed just before needs no flush of
// its own. Destructors of the callers' local objects do not run.
[[noreturn]] void stop() {
    std::exit(kExitFailure);
}

// The line is an argument, not the format, so a percent sign in it is printed as it stands.
[[noreturn]] void stop_with(const MessageLine& line) {
    std::printf("%s\n", line.data());
    stop();
}

// Prints `text` and `more` on standard output and gives the exit status of
// a run that had nothing else to do.
int print_text(const char* text, const char* more) {
    // Text that fits the stream's buffer can seem written when it has reached nothing yet; only
    // the flush below shows a full disk or a closed pipe. The flush comes first in its condition,
    // so it runs even after a failed write.
    const bool written = std::fputs(text, stdout) >= 0 && std::fputs(more, stdout) >= 0;
    return std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0 ? 0 : kExitFailure;
}

// `text` on `stream` on one line: the control characters escaped as the
// companions escape them in a name; false where it could not be written.
bool put_on_one_line(std::string_view text, std::FILE* stream) {
    // Each call below stands before "&& written", so one failed character does not keep the later
    // ones from being tried, yet the failure is still returned.
    bool written = true;
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test for
        // control characters; as unsigned it is 195 and goes out unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            written = std::fputs("\\n", stream) >= 0 && written;
        } else if (c == '\t') {
            written = std::fputs("\\t", stream) >= 0 && written;
        } else if (byte < 0x20) {
            written = std::fprintf(stream, "\\u%04X", byte) > 0 && written;
        } else {
            written = std::fputc(byte, stream) != EOF && written;
        }
    }
    return written;
}

}  // namespace

int print_usage() {
    return print_text(
        "Usage: zolvane-images\n"
        "Builds the tape and disk images of Zolvane in the current directory: reads\n"
        "zolvane.bin, patch.bin and loader.bin there and writes zolvane2.p6,\n"
        "zolvane.dsk and zolvane.d88 beside them. It takes no other argument.\n"
        "\n"
        "  -h, --help  this text; nothing is built\n"
        "  --version   the version, the copyright and the licence; nothing is built\n"
        "\n"
        "zolvane-verify checks the images; zolvane-patch shows the patch file and\n"
        "makes patch records from a changed image.\n"
        "Exit status: 0 all three images written, 1 a failure, 2 an argument it does\n"
        "not take (nothing is built).\n"
        "\n"
        "Full documentation: man zolvane-images\n",
        kReportBugsLine);
}

int print_version(const char* version) {
    // snprintf() ends the text within the buffer, so a version too long for it is cut, losing its
    // newline.
    std::array<char, kMessageLineSize> line{};
    std::snprintf(line.data(), line.size(), "zolvane-images %s\n", version);
    return print_text(line.data(), kCopyrightLines);
}

int print_usage_error(ArgumentFault fault, std::string_view quoted) {
    const char* before = "unrecognized option '";
    const char* after = "'";
    switch (fault) {
        case ArgumentFault::unrecognized_option:
            break;
        case ArgumentFault::invalid_option:
            before = "invalid option -- '";
            break;
        // For "--help=x", `quoted` is "--help", which gives: zolvane-images: option '--help'
        // doesn't allow an argument.
        case ArgumentFault::value_not_allowed:
            before = "option '";
            after = "' doesn't allow an argument";
            break;
        case ArgumentFault::extra_operand:
            before = "extra operand '";
            break;
    }
    // The status is the usage error's whether or not its words got out.
    const bool written = std::fprintf(stderr, "zolvane-images: %s", before) > 0 &&
                         put_on_one_line(quoted, stderr) &&
                         std::fprintf(stderr, "%s\nTry 'zolvane-images --help'.\n", after) > 0;
    static_cast<void>(written);
    return kExitUsage;
}

void report_output(const char* name) {
    std::printf("output to %s\n", name);
    std::fflush(stdout);  // a run stopped from outside still shows every output it finished
}

// clang-format off
void fail_open_for_reading(const char* name)            { std::printf("cannot open %s for reading\n", name); stop(); }
void fail_open_for_writing(const char* name)            { std::printf("cannot open %s for writing\n", name); stop(); }
// fail_stopped() has no break after this call: if it returned, control would run on into the case
// of a patch record that does not fit.
void fail_read(const char* name)                        { std::printf("cannot read %s\n", name); stop(); }
void fail_write(const char* name)                       { std::printf("cannot write %s\n", name); stop(); }
void fail_disk_full()                                   { std::printf("disk full\n"); stop(); }
void fail_changed_before_read_back(const char* name)    { std::printf("%s changed before it was read back\n", name); stop(); }
void fail_same_file(const char* name, const char* other)
    { MessageLine line; format_same_file(line, name, other); stop_with(line); }
// The line cannot go to standard output, which is itself one of the files concerned. With standard
// error unsafe too, nothing is printed and the exit status alone tells of the failure.
void fail_standard_output_same_file(const char* name, bool standard_error_unsafe)
    { if (!standard_error_unsafe) std::fprintf(stderr, "standard output is the same file as %s\n", name); stop(); }
// The reverse case: standard error is the stream to keep clear of, so the line goes to standard
// output.
void fail_standard_error_same_file(const char* name)
    { std::printf("standard error is the same file as %s\n", name); stop(); }
// A stream whose file cannot be told is treated like one that is a run's file: nothing is printed
// on it.
void fail_standard_output_unknown(bool standard_error_unsafe)
    { if (!standard_error_unsafe) std::fprintf(stderr, "cannot tell which file standard output is\n"); stop(); }
void fail_standard_error_unknown()
    { std::printf("cannot tell which file standard error is\n"); stop(); }
void fail_patch_does_not_fit(long long offset, const char* name)
    { MessageLine line; format_patch_does_not_fit(line, offset, name); stop_with(line); }
void fail_patch_cut_short(long long offset, const char* name)
    { MessageLine line; format_patch_cut_short(line, offset, name); stop_with(line); }
// clang-format on

}  // namespace zolvane
