#include "images/run_opens.hpp"

#include "images/messages.hpp"
#include "io/input_file.hpp"
#include "io/output_file.hpp"

namespace zolvane {

namespace {

// The tool reads what comes, a FIFO's bytes too, as its user hands them.
constexpr InputTypes kToolInputTypes = InputTypes::anything_readable;

// Takes the identity of `in`, just opened for `role`, and checks it against
// `others` and the standard streams.
void admit_input(RunFiles& files, Role role, const OpenedForReading& input,
                 std::span<const Role> others) {
    const Clash clash = clash_of(files, input.file.id, others);
    if (clash.with != ClashWith::nothing) {
        std::fclose(input.stream);
        fail_clash(role, clash);
    }
    files.ids[index_of(role)] = input.file.id;
}

}  // namespace

std::FILE* open_input(RunFiles& files, Role role, std::span<const Role> written) {
    const OpenedForReading input = open_for_reading(name_of(role), kToolInputTypes);
    if (input.outcome != InputOutcome::opened) fail_open_for_reading(name_of(role));
    admit_input(files, role, input, written);
    return input.stream;
}

std::FILE* open_input_early(RunFiles& files, Role role) {
    const OpenedForReading input = open_for_reading(name_of(role), kToolInputTypes);
    if (input.outcome == InputOutcome::opened) admit_input(files, role, input, {});
    return input.stream;
}

std::FILE* open_output(RunFiles& files, Role role, std::span<const Role> kept) {
    const char* name = name_of(role);
    const int fd = open_uncut(name);
    if (fd == -1) fail_open_for_writing(name);
    FileFacts file;
    if (!inspect_descriptor(fd, file)) {
        close_descriptor(fd);
        fail_open_for_writing(name);
    }
    const Clash clash = clash_of(files, file.id, kept);
    if (clash.with != ClashWith::nothing) {
        close_descriptor(fd);
        fail_clash(role, clash);
    }
    // Only a file with bytes in it is cut: a new one has none, and a device
    // or a FIFO cannot be cut, as opening it with "wb" leaves it as it is.
    if (file.holds_bytes && !cut_to_nothing(fd)) {
        close_descriptor(fd);
        fail_open_for_writing(name);
    }
    std::FILE* out = write_stream_of(fd);
    if (out == nullptr) {
        close_descriptor(fd);
        fail_open_for_writing(name);
    }
    files.ids[index_of(role)] = file.id;
    // The writers hand over whole parts from the working storage: each goes
    // straight to the file, not first copied into a stream buffer.
    std::setvbuf(out, nullptr, _IONBF, 0);
    return out;
}

void write_block(std::FILE* out, std::span<const std::uint8_t> bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
}

void close_input(std::FILE* in) {
    std::fclose(in);
}

void close_output(std::FILE* out, const char* name) {
    // A failed write sets the error flag for good; the close flushes what is
    // still buffered and can fail on its own (a network file system reports
    // the errors of its write-back here).
    const bool write_failed = std::ferror(out) != 0;
    const bool close_failed = std::fclose(out) != 0;
    if (write_failed || close_failed) fail_write(name);
}

}  // namespace zolvane
