#include "images/run_files.hpp"

#include <optional>

#include "images/messages.hpp"
#include "io/stream_files.hpp"

namespace zolvane {

void start_run(RunFiles& files) {
    files = RunFiles{};
    WatchedStreams streams = watch_standard_streams();
    files.standard_output = streams.output.id;
    files.standard_error = streams.error.id;
    const bool output_told = streams.output.told;
    const bool error_told = streams.error.told;
    if (output_told && error_told && streams.output.id.kind == FileIdKind::none &&
        streams.error.id.kind == FileIdKind::none) {
        return;
    }
    for (const Role role : kRoles) {
        note_run_file(streams, identity_of_name(name_of(role)), name_of(role));
    }
    // The tool's own rule over what was found: a stream the system will not
    // tell is refused whether or not a run file exists yet, and nothing is
    // said on a stream that is, or may be, one of the run's files.
    const std::string& output_is = streams.output.same_as;
    const std::string& error_is = streams.error.same_as;
    const bool error_unsafe = !error_told || !error_is.empty();
    if (!output_is.empty()) fail_standard_output_same_file(output_is.c_str(), error_unsafe);
    if (!output_told) fail_standard_output_unknown(error_unsafe);
    if (!error_told) fail_standard_error_unknown();
    if (!error_is.empty()) fail_standard_error_same_file(error_is.c_str());
}

Clash clash_of(const RunFiles& files, const FileId& id, std::span<const Role> others) {
    std::array<FileId, kRoleCount> before{};
    for (std::size_t i = 0; i < others.size(); ++i) before[i] = files.ids[index_of(others[i])];
    if (const std::optional<std::size_t> onto =
            written_onto(id, std::span(before).first(others.size()))) {
        return {ClashWith::run_file, others[*onto], false};
    }
    if (same_file(id, files.standard_output)) {
        return {ClashWith::standard_output, Role::program, same_file(id, files.standard_error)};
    }
    if (same_file(id, files.standard_error))
        return {ClashWith::standard_error, Role::program, false};
    return {};
}

void fail_clash(Role role, const Clash& clash) {
    if (clash.with == ClashWith::standard_output) {
        fail_standard_output_same_file(name_of(role), clash.standard_error_too);
    }
    if (clash.with == ClashWith::standard_error) fail_standard_error_same_file(name_of(role));
    fail_same_file(name_of(role), name_of(clash.other));
}

}  // namespace zolvane
