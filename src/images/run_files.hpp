// The run's own files by role, and which file each of them is once opened,
// beside the files that standard output and error are: the run writes none
// of its files onto another, nor its messages into one of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "io/file_names.hpp"
#include "io/same_file.hpp"
#include "media/image_formats.hpp"

namespace zolvane {

// What a file is to the run; each role has one fixed name. The inputs are
// named here; the outputs follow them, one for each format of the
// registry, in its order, which is the order the run writes them in.
enum class Role : std::uint8_t { program, patch, loader };
inline constexpr std::size_t kInputRoles = 3;
inline constexpr std::size_t kRoleCount = kInputRoles + kImageKinds;

constexpr std::size_t index_of(Role role) {
    return static_cast<std::size_t>(role);
}

// The role of the output of format `kind`.
constexpr Role output_role(ImageKind kind) {
    return static_cast<Role>(kInputRoles + static_cast<std::size_t>(kind));
}

// Every role, in the order the run takes its files: the inputs, then the
// outputs as they are written.
inline constexpr std::array<Role, kRoleCount> kRoles = [] {
    std::array<Role, kRoleCount> roles{};
    for (std::size_t i = 0; i < kRoleCount; ++i) roles[i] = static_cast<Role>(i);
    return roles;
}();

// The name of the file of `role`; a value beyond the roles has none.
constexpr const char* name_of(Role role) {
    switch (role) {
        case Role::program:
            return kProgramFileName;
        case Role::patch:
            return kPatchFileName;
        case Role::loader:
            return kLoaderFileName;
    }
    const std::size_t output = index_of(role) - kInputRoles;
    return output < kImageKinds ? kImageFormats[output].file_name : nullptr;
}
static_assert(name_of(static_cast<Role>(kRoleCount)) == nullptr);

// The roles that the file of `role` must never be: those the run takes
// before it (for an output, the inputs and the outputs written before it).
constexpr std::span<const Role> roles_before(Role role) {
    return std::span(kRoles).first(index_of(role));
}

// The outputs written before the output of `role`.
constexpr std::span<const Role> outputs_before(Role role) {
    return std::span(kRoles).subspan(kInputRoles, index_of(role) - kInputRoles);
}

// What one run knows of its files: each none until the run opens it. Each
// run starts from a fresh one, since the next may be in another directory,
// or its files made anew.
struct RunFiles {
    std::array<FileId, kRoleCount> ids{};
    FileId standard_output;
    FileId standard_error;
};

// Before the run writes or opens anything: takes the identities of standard
// output and error from their descriptors and, if either is one of the
// run's files that exist now (looked up by name), fails with "standard
// output is the same file as NAME" on standard error, or "standard error is
// the same file as NAME" on standard output; said on neither when both are
// run files. A stream that is a file the system will not identify (see
// inspect_stream()) fails likewise, with "cannot tell which file standard
// output is" (or "... standard error is"). Nothing is then written to any of
// them. Looks nothing up when neither has an identity (a terminal,
// /dev/null).
void start_run(RunFiles& files);

// What a file just opened is the same file as, if anything: the first of
// the run's files `others` that is, else standard output, else standard
// error.
enum class ClashWith : std::uint8_t { nothing, run_file, standard_output, standard_error };
struct Clash {
    ClashWith with = ClashWith::nothing;
    Role other = Role::program;       // with a run file: which
    bool standard_error_too = false;  // with standard output: standard error is the file too
};
Clash clash_of(const RunFiles& files, const FileId& id, std::span<const Role> others);

// Fails for the file of `role`, with the line that `clash` (not nothing)
// calls for: "NAME is the same file as OTHER", or what start_run() says of
// standard output or error.
[[noreturn]] void fail_clash(Role role, const Clash& clash);

}  // namespace zolvane
