// Feeds arbitrary bytes to the patch reader as a patch file and checks its
// result against a plain reading of the same bytes, record by record
// (reference_patch_reader.hpp): the same
// outcome, the same record offset and, for a file that applies, the same
// image. The image lives on the heap so that any write beyond it is caught.
//
// The reader takes its file in 64 KiB blocks, more than an input is long.
// So the patch file of an input begins with valid records, each at most as
// long as the image, up to a point that the input's first two bytes choose
// (little-endian, modulo 24 KiB) before the first block's end; the rest of
// the input follows, and the block's end falls that far into its records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "convert/patch_file.hpp"
#include "reference_patch_reader.hpp"

namespace {

using zolvane::PatchOutcome;
using zolvane::PatchResult;
using zolvane::ProgramImage;

// The image every input starts from: a pattern, so that a byte copied to the
// wrong place shows.
const ProgramImage& starting_image() {
    static const ProgramImage image = [] {
        ProgramImage pattern;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            pattern[i] = static_cast<std::uint8_t>(i * 31 + 5);
        }
        return pattern;
    }();
    return image;
}

constexpr std::size_t kBlockEnd = std::size_t{64} * 1024;
constexpr std::size_t kReach = std::size_t{24} * 1024;  // the longest input (-max_len)

// The patch file that an input stands for, in `file` (one buffer for all
// inputs): the records before the input, then the input after its first two
// bytes.
void make_patch_file(const std::uint8_t* input, std::size_t size, std::vector<std::uint8_t>& file) {
    if (size < 2) {
        file.assign(input, input + size);
        return;
    }
    const std::size_t prefix = kBlockEnd - (input[0] | (std::size_t{input[1]} << 8)) % kReach;
    file.resize(prefix + size - 2);
    for (std::size_t at = 0; at < prefix;) {
        // Records of 20,000 bytes, and a last one of what is left (9 to 20,008 bytes).
        const std::size_t left = prefix - at;
        const std::size_t length = left > 20'012 ? 20'000 : left - 4;
        file[at] = static_cast<std::uint8_t>(length);
        file[at + 1] = static_cast<std::uint8_t>(length >> 8);
        file[at + 2] = file[at + 3] = 0;  // at address 0
        // Image bytes 7 places on, so that each record changes the image.
        std::memcpy(file.data() + at + 4, starting_image().data() + 7, length);
        at += 4 + length;
    }
    std::memcpy(file.data() + prefix, input + 2, size - 2);
}

}  // namespace

// libFuzzer calls this name.
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t input_size) {
    static std::vector<std::uint8_t> file;
    make_patch_file(input, input_size, file);
    const std::size_t size = file.size();
    if (size == 0) return 0;  // a memory stream cannot be empty; the empty file has its own test
    std::FILE* in = fmemopen(file.data(), size, "rb");
    if (in == nullptr) std::abort();

    const auto image = std::make_unique<ProgramImage>(starting_image());
    const auto expected = std::make_unique<ProgramImage>(starting_image());
    const PatchResult result = zolvane::apply_patch_records(in, *image);
    std::fclose(in);
    const zolvane::fuzz::ReferenceReading want =
        zolvane::fuzz::read_reference(file.data(), size, expected.get());
    const PatchOutcome want_outcome =
        want.end == zolvane::PatchEnd::does_not_fit ? PatchOutcome::does_not_fit
        : want.end == zolvane::PatchEnd::cut_short  ? PatchOutcome::cut_short
                                                    : PatchOutcome::applied;

    if (result.outcome != want_outcome) std::abort();
    if (result.outcome != PatchOutcome::applied &&
        result.record_offset != static_cast<long long>(want.offset)) {
        std::abort();
    }
    if (result.outcome == PatchOutcome::applied &&
        std::memcmp(image->data(), expected->data(), image->size()) != 0) {
        std::abort();
    }
    return 0;
}
