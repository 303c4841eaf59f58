// Feeds arbitrary bytes to the patch reader as a patch file and checks its
// result against a plain byte-at-a-time reading of the same bytes: the same
// outcome, the same record offset and, for a file that applies, the same
// image. The image lives on the heap so that any write beyond it is caught.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "convert/patch_file.hpp"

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

PatchResult reference(const std::uint8_t* data, std::size_t size, ProgramImage& image) {
    std::size_t at = 0;
    for (;;) {
        const auto start = static_cast<long long>(at);
        if (size - at < 2) return {PatchOutcome::applied, start};
        const unsigned length = data[at] | (unsigned{data[at + 1]} << 8);
        if (size - at < 4)
            return {length == 0 ? PatchOutcome::applied : PatchOutcome::cut_short, start};
        const unsigned address = data[at + 2] | (unsigned{data[at + 3]} << 8);
        at += 4;
        if (length == 0) continue;
        if (address + length > image.size()) return {PatchOutcome::does_not_fit, start};
        if (size - at < length) return {PatchOutcome::cut_short, start};
        for (unsigned k = 0; k < length; ++k) image[address + k] = data[at + k];
        at += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // a memory stream cannot be empty; the empty file has its own test
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (in == nullptr) std::abort();

    const auto image = std::make_unique<ProgramImage>(starting_image());
    const auto expected = std::make_unique<ProgramImage>(starting_image());
    const PatchResult result = zolvane::apply_patch_records(in, *image);
    std::fclose(in);
    const PatchResult want = reference(data, size, *expected);

    if (result.outcome != want.outcome) std::abort();
    if (result.outcome != PatchOutcome::applied && result.record_offset != want.record_offset) {
        std::abort();
    }
    if (result.outcome == PatchOutcome::applied &&
        std::memcmp(image->data(), expected->data(), image->size()) != 0) {
        std::abort();
    }
    return 0;
}
