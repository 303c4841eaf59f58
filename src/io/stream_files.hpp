// Standard output and error against the files a run reads, writes or looks
// at: a stream that is one of them, or may be one, is refused before
// anything is written to it, and the refusal is said on the other stream
// where that one is safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/same_file.hpp"

namespace zolvane {

// A standard stream and what the run has found it to be.
struct WatchedStream {
    FileId id;
    bool told = true;     // the system told which file it is (see inspect_stream())
    std::string same_as;  // the name of the first of the run's files that it is, if any
};

struct WatchedStreams {
    WatchedStream output;
    WatchedStream error;
    // The run has a file that exists: a stream the system will not tell may
    // be that file.
    bool any_file = false;
};

// Standard output and error as they are now, none of the run's files noted.
WatchedStreams watch_standard_streams();

// Notes one of the run's files, `id` (none: no file), named `name` as the
// words show it.
void note_run_file(WatchedStreams& streams, const FileId& id, std::string_view name);

// Whether nothing may be written to `stream`: it is one of the run's files,
// or it may be one.
bool refused(const WatchedStream& stream, const WatchedStreams& streams);

enum class SaidOn : std::uint8_t { standard_output, standard_error, neither };

// A refusal, where it is said and its words, without a line end: "standard
// output is the same file as NAME; nothing is written to it" (the name
// as noted), or "cannot tell which file standard
// error is; nothing is written to it".
struct StreamRefusal {
    SaidOn on = SaidOn::neither;
    std::string words;
};

// The refusal of standard error, if it is refused: said on standard output,
// unless that is refused too, then on neither.
std::optional<StreamRefusal> standard_error_refusal(const WatchedStreams& streams);

// The refusal of standard output (said on standard error, unless that is
// refused too), else that of standard error.
std::optional<StreamRefusal> stream_refusal(const WatchedStreams& streams);

// Writes `refusal`'s words, prefixed by `prefix` and with a line end, to
// the stream it is said on; false if that write fails.
bool say_refusal(const StreamRefusal& refusal, const char* prefix = "");

}  // namespace zolvane
