#include "io/run_files.hpp"

#include "io/messages.hpp"

namespace zolvane {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

FileId identity_of_stream(int fd) {
    OpenFile file;
    return inspect_descriptor(fd, file) ? file.id : FileId{};
}

}  // namespace

void start_run(RunFiles& files) {
    files = RunFiles{};
    files.standard_output = identity_of_stream(kStandardOutput);
    files.standard_error = identity_of_stream(kStandardError);
    if (files.standard_output.kind == FileKind::none &&
        files.standard_error.kind == FileKind::none) {
        return;
    }
    const char* output_is = nullptr;
    const char* error_is = nullptr;
    for (const Role role : kRoles) {
        const FileId id = identity_of_name(name_of(role));
        if (output_is == nullptr && same_file(id, files.standard_output)) output_is = name_of(role);
        if (error_is == nullptr && same_file(id, files.standard_error)) error_is = name_of(role);
    }
    if (output_is != nullptr) fail_standard_output_same_file(output_is, error_is != nullptr);
    if (error_is != nullptr) fail_standard_error_same_file(error_is);
}

Clash clash_of(const RunFiles& files, const FileId& id, std::span<const Role> others) {
    for (const Role other : others) {
        if (same_file(id, files.ids[index_of(other)])) return {ClashWith::run_file, other, false};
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
        fail_standard_output_same_file(name_of(role), clash.quiet);
    }
    if (clash.with == ClashWith::standard_error) fail_standard_error_same_file(name_of(role));
    fail_same_file(name_of(role), name_of(clash.other));
}

}  // namespace zolvane
