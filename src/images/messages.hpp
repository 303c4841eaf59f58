// Every line the tool prints. The failures print their line on standard
// output (but for standard output that is one of the run's files) and end
// the process with status 1; ending the process flushes and
// closes whatever stream is still open, so nothing written so far is lost.
#pragma once

#include "images/command_line.hpp"

namespace zolvane {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;  // as the companions' usage errors

// zolvane-images --help: its usage, the files it reads and writes, the
// companion programs, and where to read more and report problems.
// zolvane-images --version: "zolvane-images VERSION", the copyright and the
// licence. Each gives the exit status: 0 once the text has reached standard
// output, kExitFailure if it has not (a full device), with nothing said.
int print_usage();
int print_version(const char* version);

// A command line the tool does not take, worded as the companions word
// theirs, on standard error: "zolvane-images: unrecognized option '--x'"
// and "Try 'zolvane-images --help'.", the quoted argument on one line, its
// control characters escaped ("\n", "\u001B"). Gives kExitUsage.
int print_usage_error(ArgumentFault fault, std::string_view quoted);

// "output to NAME": an output has been written and closed. The line reaches
// standard output at once.
void report_output(const char* name);

[[noreturn]] void fail_open_for_reading(const char* name);
[[noreturn]] void fail_open_for_writing(const char* name);
[[noreturn]] void fail_read(const char* name);
[[noreturn]] void fail_write(const char* name);
[[noreturn]] void fail_disk_full();
// The raw image read back is not the one the run wrote.
[[noreturn]] void fail_changed_before_read_back(const char* name);
// `name` would be written onto `other`, one of the run's own files.
[[noreturn]] void fail_same_file(const char* name, const char* other);
// Standard output is `name`, one of the run's files: nothing more is written
// to it, and the line goes to standard error, unless `standard_error_unsafe`
// (standard error is, or may be, one of the run's files too).
[[noreturn]] void fail_standard_output_same_file(const char* name, bool standard_error_unsafe);
// Standard error is `name`, one of the run's files; standard output is not.
[[noreturn]] void fail_standard_error_same_file(const char* name);
// Standard output is a file the system will not identify: it may be one of
// the run's files, so it is written nothing; said on standard error, unless
// `standard_error_unsafe` (as above).
[[noreturn]] void fail_standard_output_unknown(bool standard_error_unsafe);
// Standard error is such a file; standard output is not.
[[noreturn]] void fail_standard_error_unknown();
// `offset` is where the record starts in the patch file, counted from 0.
[[noreturn]] void fail_patch_does_not_fit(long long offset, const char* name);
[[noreturn]] void fail_patch_cut_short(long long offset, const char* name);

}  // namespace zolvane
