// Feeds arbitrary patch files and image changes to zolvane-patch's show and
// make. The input's first byte picks the image's kind (modulo 3) and its
// layout (the tool's; a few bytes more; a raw dump of the whole disk, a D88
// image of two more tracks, a tape of 20 bytes more), the next two the
// patch file's length; the patch file follows, and the rest are changes,
// four bytes each (a file offset of three bytes modulo the image's size,
// then a byte value), laid over the image the sample-like inputs make with
// that patch, track table and sector headers too. Then:
// - show and the tool read the patch file to the end that a plain reading
//   finds (reference_patch_reader.hpp): a bad record where it finds one,
//   at the same offset, and the same records; a second reading gives
//   the same records; every record's parts cover it exactly, and of each
//   byte the records write, one record's is the last;
// - the image is read as a reader reads it, within its bytes whatever they
//   are, make's sectors as read those of the reader's walk; the records make writes, laid over the
//   program image by the tool's own reader, give the changed image's payload as read; and where the
//   image lies as the tool writes it and no difference lies outside the
//   payload, the images made again are the changed one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "convert/patch_file.hpp"
#include "layout/byte_order.hpp"
#include "media/d88_format.hpp"
#include "media/image_formats.hpp"
#include "media/image_set.hpp"
#include "media/sectors_read.hpp"
#include "pipeline/pipeline.hpp"
#include "records/found_records.hpp"
#include "records/outside_payload.hpp"
#include "records/patch_listing.hpp"
#include "records/payload_records.hpp"
#include "reference_patch_reader.hpp"

namespace {

using namespace zolvane;

// The longest layout fuzzed: a D88 image of two more tracks.
constexpr std::size_t kLargestFuzzedImage = kD88ImageSize + 2 * kD88TrackSize;

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// A stream over `bytes`, which must outlive it; nullptr for none.
std::FILE* stream_of(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t nothing = 0;
    // fmemopen of 0 bytes is an error: an empty stream is one byte read off.
    if (bytes.empty()) {
        std::FILE* empty = fmemopen(const_cast<std::uint8_t*>(&nothing), 1, "rb");
        if (empty != nullptr) std::fgetc(empty);
        return empty;
    }
    return fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb");
}

const std::array<std::uint8_t, kProgramImageSize>& program_bytes() {
    static const auto bytes = [] {
        std::array<std::uint8_t, kProgramImageSize> pattern{};
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            pattern[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
        }
        return pattern;
    }();
    return bytes;
}

void check_show(std::span<const std::uint8_t> patch) {
    static ProgramImage image;
    std::FILE* in = stream_of(patch);
    check(in != nullptr, "no stream");
    const PatchResult applied = apply_patch_records(in, image);
    std::fclose(in);
    in = stream_of(patch);
    static PatchListing listing;
    list_patch_records(in, listing);
    // The tool's and show's ends both the plain reading's.
    const fuzz::ReferenceReading want = fuzz::read_reference(patch.data(), patch.size(), nullptr);
    check(listing.end == want.end, "show ends elsewhere than a plain reading");
    check(listing.end_offset == want.offset && listing.records == want.records,
          "show reads other records than a plain reading");
    check(is_bad_record(want.end) == (applied.outcome != PatchOutcome::applied),
          "the tool ends elsewhere than a plain reading");
    if (is_bad_record(want.end)) {
        check(
            (want.end == PatchEnd::does_not_fit) == (applied.outcome == PatchOutcome::does_not_fit),
            "another bad record");
        check(static_cast<long long>(want.offset) == applied.record_offset,
              "the bad record elsewhere");
    }
    check(std::fseek(in, 0, SEEK_SET) == 0, "no second reading");
    static PatchReader reader;
    start_patch_reading(reader, in);
    PatchRecord record{};
    static Replacements replaced;
    std::uint64_t kept = 0;  // bytes that no later record replaces
    for (std::uint64_t number = 1; number <= listing.records; ++number) {
        check(next_patch_record(reader, record), "fewer records the second time");
        if (record.length == 0) continue;
        CoveredPart parts[4];
        const std::size_t count = covered_parts(record.address, record.length, parts);
        unsigned covered = 0;
        unsigned next = record.address;
        for (std::size_t i = 0; i < count; ++i) {
            check(parts[i].first == next && parts[i].last >= parts[i].first, "parts out of order");
            covered += parts[i].last - parts[i].first + 1;
            next = parts[i].last + 1;
        }
        check(covered == record.length, "parts do not cover the record");
        find_replacements(listing, record, number, replaced);
        for (std::size_t i = 0; i < replaced.records; ++i) {
            check(replaced.by[i] > (i == 0 ? number : replaced.by[i - 1]) &&
                      replaced.by[i] <= listing.records,
                  "replacers out of order");
        }
        kept += record.length - replaced.bytes;
    }
    std::fclose(in);
    const auto written = static_cast<std::uint64_t>(
        std::ranges::count_if(listing.last_record, [](std::uint64_t last) { return last != 0; }));
    check(kept == written, "a byte replaced by none or by two");
}

}  // namespace

// libFuzzer calls this name.
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto kind = static_cast<ImageKind>(data[0] % kImageKinds);
    const std::size_t patch_size =
        std::min<std::size_t>(data[1] | std::size_t{data[2]} << 8, size - 3);
    const std::span<const std::uint8_t> patch(data + 3, patch_size);
    const std::span<const std::uint8_t> changes(data + 3 + patch_size, size - 3 - patch_size);
    check_show(patch);

    static const std::array<std::uint8_t, 100> loader{1, 2, 3};
    static PipelineImages made;
    OpenedInputs inputs = {stream_of(program_bytes()), stream_of(patch), stream_of(loader)};
    const PipelineResult result = make_images(inputs, made);
    std::fclose(inputs.program);
    std::fclose(inputs.patch);
    std::fclose(inputs.loader);
    if (result.step != PipelineStep::made) return 0;

    // The changed image, in the layout picked.
    static std::array<std::uint8_t, kLargestFuzzedImage> changed;
    const std::size_t tool_size = image_format(kind).size;
    std::size_t image_size = tool_size;
    std::ranges::fill(changed, kEmptySectorByte);
    std::ranges::copy(image_of(made.images, kind), changed.begin());
    switch (data[0] / 3 % 3) {
        case 1:
            image_size += 1 + data[0] % 64;
            break;
        case 2:
            image_size = kind == ImageKind::tape  ? image_size + 20
                         : kind == ImageKind::raw ? std::size_t{kDiskDataSize}
                                                  : image_size + 2 * kD88TrackSize;
            if (kind == ImageKind::d88) {
                // Tracks 40 and 41, copies of tracks 38 and 39, in the table.
                std::copy_n(changed.begin() + d88_record_offset(std::size_t{38} * kSectorsPerTrack),
                            2 * kD88TrackSize, changed.begin() + tool_size);
                put_le32(changed, kD88TrackTableOffset + 80 * kD88TrackTableEntrySize,
                         static_cast<std::uint32_t>(tool_size));
                put_le32(changed, kD88TrackTableOffset + 82 * kD88TrackTableEntrySize,
                         static_cast<std::uint32_t>(tool_size + kD88TrackSize));
            }
            break;
        default:
            break;
    }
    const std::span<std::uint8_t> image = std::span(changed).first(image_size);
    for (std::size_t i = 0; i + 4 <= changes.size(); i += 4) {
        const std::size_t at =
            (changes[i] | std::size_t{changes[i + 1]} << 8 | std::size_t{changes[i + 2]} << 16) %
            image.size();
        image[at] = changes[i + 3];
    }

    // make's own steps; its sectors as read are those of the reader's walk.
    static ImageRecords found;
    find_image_records(kind, image, image_of(made.images, kind), found);
    const SectorsFound& read = found.read;
    const Payload& wanted = found.payload.wanted;
    const PayloadRecords& records = found.payload.records;
    const OutsideDifferences& outside = found.outside;
    static SectorsFound walked;
    read_sectors(kind, image, walked);
    check(std::ranges::equal(read.found, walked.found) &&
              std::ranges::equal(read.data_offset, walked.data_offset) &&
              std::ranges::equal(read.header_offset, walked.header_offset) &&
              std::ranges::equal(read.astray, walked.astray) &&
              read.in_tool_layout == walked.in_tool_layout && read.sectors == walked.sectors &&
              read.end == walked.end,
          "the sectors found otherwise than the reader's walk finds them");
    check(kind == ImageKind::d88
              ? !read.in_tool_layout || (image_size == tool_size && read.sectors == 640)
              : read.in_tool_layout == (image_size == tool_size),
          "a layout misjudged");
    check(read.end <= image.size(), "read past the image's end");

    // The records laid over the program image by the tool's reader.
    std::FILE* records_in = stream_of(std::span(records.bytes).first(records.size));
    const PatchResult laid = apply_patch_records(records_in, made.program);
    std::fclose(records_in);
    check(laid.outcome == PatchOutcome::applied, "the records made are bad");
    check(std::equal(wanted.begin(), wanted.end(), made.program.begin() + kImageHeaderSize),
          "the records do not give the payload");

    if (read.in_tool_layout && outside.places == 0) {
        static ImageSet again;
        compose_image(kind, {payload_of(made.program), &made.boot_track}, again);
        std::span<std::uint8_t> remade = image_of(again, kind);
        if (kind == ImageKind::d88 && image[kD88WriteProtectOffset] == kD88WriteProtected) {
            remade[kD88WriteProtectOffset] = kD88WriteProtected;
        }
        check(std::ranges::equal(remade, image), "the image made again differs");
    }
    return 0;
}
