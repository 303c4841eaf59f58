/*
 * Refuses a run whose standard output or standard error is also one of its own files. start_run()
 * comes first: it clears the RunFiles and records both streams' identities there, then looks the
 * roles' names up against them. clash_of() compares a file's identity with the same record, and
 * fail_clash() turns its answer into the message.
 */
#include "io/run_files.hpp"

#include "io/messages.hpp"

namespace zolvane {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

}  // namespace

void start_run(RunFiles& files) {
    files = RunFiles{};
    const bool output_told = inspect_stream(kStandardOutput, files.standard_output);
    const bool error_told = inspect_stream(kStandardError, files.standard_error);
    // Two terminals, say, are both of kind none, which same_file() matches with nothing, so no
    // name needs looking up.
    if (output_told && error_told && files.standard_output.kind == FileKind::none &&
        files.standard_error.kind == FileKind::none) {
        return;
    }
    const char* output_is = nullptr;
    const char* error_is = nullptr;
    for (const Role role : kRoles) {
        const FileId id = identity_of_name(name_of(role));
        // The first match in the order of kRoles is kept; a name that leads nowhere gives kind
        // none and matches nothing.
        if (output_is == nullptr && same_file(id, files.standard_output)) output_is = name_of(role);
        if (error_is == nullptr && same_file(id, files.standard_error)) error_is = name_of(role);
    }
    // Nothing is said on a stream that is, or may be, one of the run's files.
    const bool error_unsafe = !error_told || error_is != nullptr;
    if (output_is != nullptr) fail_standard_output_same_file(output_is, error_unsafe);
    if (!output_told) fail_standard_output_unknown(error_unsafe);
    if (!error_told) fail_standard_error_unknown();
    if (error_is != nullptr) fail_standard_error_same_file(error_is);
}

Clash clash_of(const RunFiles& files, const FileId& id, std::span<const Role> others) {
    for (const Role other : others) {
        if (same_file(id, files.ids[index_of(other)])) return {ClashWith::run_file, other, false};
    }
    if (same_file(id, files.standard_output)) {
        // After 2>&1 both streams are one file: the last value is then true, and standard error is
        // no place for the message either.
        return {ClashWith::standard_output, Role::program, same_file(id, files.standard_error)};
    }
    if (same_file(id, files.standard_error))
        return {ClashWith::standard_error, Role::program, false};
    return {};
}

void fail_clash(Role role, const Clash& clash) {
    if (clash.with == ClashWith::standard_output) {
        fail_standard_output_same_file(name_of(role), clash.quiet);
    }
    if (clash.with == ClashWith::standard_error) fail_standard_error_same_file(name_of(role));
    fail_same_file(name_of(role), name_of(clash.other));
}

}  // namespace zolvane
