/*
 * Matches standard output and error against the run's files and words the refusal where one
 * clashes. A caller takes both streams' identities first, notes files as it learns of them, then
 * asks for a refusal, which tells only of files noted so far. The WatchedStreams value carries all
 * state between these calls.
 */
#include "io/stream_files.hpp"

#include <cstdio>

namespace zolvane {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

std::string words_of(const WatchedStream& stream, const char* which) {
    const std::string what = !stream.told
                                 ? std::string("cannot tell which file ") + which + " is"
                                 : std::string(which) + " is the same file as " + stream.same_as;
    return what + "; nothing is written to it";
}

}  // namespace

WatchedStreams watch_standard_streams() {
    WatchedStreams streams;
    streams.output.told = inspect_stream(kStandardOutput, streams.output.id);
    streams.error.told = inspect_stream(kStandardError, streams.error.id);
    return streams;
}

void note_run_file(WatchedStreams& streams, const FileId& id, std::string_view name) {
    if (id.kind == FileIdKind::none) return;
    streams.any_file = true;
    for (WatchedStream* stream : {&streams.output, &streams.error}) {
        // The first match stays, so later files never change the name shown. `name` must not be
        // empty: an empty same_as means no match.
        if (stream->same_as.empty() && same_file(stream->id, id)) stream->same_as = name;
    }
}

bool refused(const WatchedStream& stream, const WatchedStreams& streams) {
    // An untold stream has no identity to match, so one existing file is enough to refuse it.
    return (!stream.told && streams.any_file) || !stream.same_as.empty();
}

std::optional<StreamRefusal> standard_error_refusal(const WatchedStreams& streams) {
    if (!refused(streams.error, streams)) return std::nullopt;
    return StreamRefusal{
        refused(streams.output, streams) ? SaidOn::neither : SaidOn::standard_output,
        words_of(streams.error, "standard error")};
}

std::optional<StreamRefusal> stream_refusal(const WatchedStreams& streams) {
    if (!refused(streams.output, streams)) return standard_error_refusal(streams);
    return StreamRefusal{refused(streams.error, streams) ? SaidOn::neither : SaidOn::standard_error,
                         words_of(streams.output, "standard output")};
}

bool say_refusal(const StreamRefusal& refusal, const char* prefix) {
    // True here means that no write failed, not that the words were shown.
    if (refusal.on == SaidOn::neither) return true;
    std::FILE* stream = refusal.on == SaidOn::standard_output ? stdout : stderr;
    return std::fprintf(stream, "%s%s\n", prefix, refusal.words.c_str()) > 0 &&
           std::fflush(stream) == 0;
}

}  // namespace zolvane
