// Feeds arbitrary bytes to the checks of the images, as a D88 image, a tape
// image and a raw image, and checks what they find against what a file of
// that size can hold: every check either passes with no fault or fails with
// at least one, lists no more faults than it may, and places each within
// the bytes it was given (a size fault at the file's end). The bytes lie in
// a block of their own size, so the sanitizers catch any read outside them.
//
// So that small inputs reach deep into the large layouts, an input is one
// of two kinds, by its first byte:
// - bit 0 clear: the bytes after the first are the file;
// - bit 0 set: the file is a good image (bits 1-2: tape, raw, D88) cut to
//   the length that bytes 1-4 give (little-endian, modulo the image's size
//   and two more; bytes past the image are zero), with the bytes after the
//   ninth laid over it at the offset that bytes 5-8 give; it is compared
//   with that good image only (a small file, with each of them).
// Bit 3 set: the file is taken to be 4 GiB long, of which these are the
// first bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "checks/agreement.hpp"
#include "checks/own_checks.hpp"
#include "checks/places.hpp"
#include "checks/screen.hpp"
#include "checks/structure_checks.hpp"
#include "checks/up_to_date.hpp"
#include "media/image_formats.hpp"
#include "media/image_set.hpp"

namespace {

using namespace zolvane;

// Images made by the writers from a patterned program image and boot track.
const ImageSet& good_images() {
    static const ImageSet* images = [] {
        auto* made = new ImageSet;
        static ProgramImage program;
        static BootTrack boot_track;
        for (std::size_t i = 0; i < program.size(); ++i) {
            program[i] = static_cast<std::uint8_t>(i * 31 + 5);
        }
        boot_track.fill(0xFF);
        for (std::size_t i = 0; i < kLoaderMaxSize; ++i)
            boot_track[i] = static_cast<std::uint8_t>(i);
        for (const ImageFormat& format : kImageFormats) {
            compose_image(format.kind, {payload_of(program), &boot_track}, *made);
        }
        return made;
    }();
    return *images;
}

std::span<const std::uint8_t> good_image(ImageKind kind) {
    return image_of(good_images(), kind);
}

std::uint32_t le32(const std::uint8_t* bytes) {
    return bytes[0] | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

void require(bool holds) {
    if (!holds) std::abort();
}

// What every check keeps to: it fails exactly when it counts a fault (or,
// comparing, when the size differs), lists no more than `listed`, and
// places each fault about a byte below `bound` (a size fault at the file's
// end).
void require_sound(const Check& check, std::uint64_t size, std::uint64_t bound, std::size_t listed,
                   bool size_counts = false) {
    require((check.result == Result::failed) ==
            (check.fault_count > 0 || (size_counts && size != bound)));
    require(check.faults.size() <= listed);
    for (const Fault& fault : check.faults) {
        if (fault.place.area == Area::file) {
            require(fault.place.offset <= size);
        } else {
            require(fault.place.offset < bound || (size_counts && fault.place.offset == bound));
            require(!place_words(fault.place).empty());
        }
    }
}

// `compared`: the kinds of image whose good one the file is compared with.
void check_file(std::span<const std::uint8_t> bytes, std::uint64_t size,
                std::span<const ImageKind> compared) {
    const std::uint64_t held = bytes.size();
    for (const ImageFormat& format : kImageFormats) {
        const ImageStructure structure = check_structure(format.kind, bytes, size);
        require_sound(structure.check, size, held, kListedFaults);
        if (const Field* field = tolerating_field(format);
            field != nullptr && held > field->offset) {
            require(structure.users_value == tolerated_value(*field, bytes[field->offset]));
        }
        const OwnChecks* own = own_checks(format.kind);
        if (own != nullptr && own->warnings != nullptr) {
            require_sound(*own->warnings(bytes, size, nullptr), size, held, kListedFaults);
        }
    }
    for (const ImageKind kind : compared) {
        const std::span<const std::uint8_t> made = good_image(kind);
        const Check check =
            compare_with_made(kind, bytes.first(std::min(bytes.size(), made.size())), size, made);
        require_sound(check, size, made.size(), kListedDifferences, true);
        const auto screen = screen_of(kind, bytes);
        require(screen.has_value() || held < image_format(kind).size);
        if (screen) require(!screen_text(*screen, ScreenView::characters).empty());
    }
    const auto compared_with = [&](ImageKind kind) {
        return std::find(compared.begin(), compared.end(), kind) != compared.end();
    };
    if (held == kD88ImageSize && compared_with(ImageKind::d88)) {
        const auto whole = bytes.first(kD88ImageSize);
        require_sound(check_empty_sectors(ImageKind::d88, whole), size, held, 1);
        require_sound(
            images_agree(ImageKind::d88, whole, ImageKind::raw, good_image(ImageKind::raw)), size,
            held, 1);
        require_sound(
            images_agree(ImageKind::d88, whole, ImageKind::tape, good_image(ImageKind::tape)), size,
            held, 1);
    }
    if (held >= kTapeImageSize && compared_with(ImageKind::tape)) {
        const auto tape = bytes.first(kTapeImageSize);
        require_sound(
            images_agree(ImageKind::raw, good_image(ImageKind::raw), ImageKind::tape, tape), size,
            kRawDiskSize, 1);
    }
}

// The good images pass every check: a check that faults them is wrong.
bool good_images_pass() {
    for (const ImageFormat& image_file : kImageFormats) {
        const std::span<const std::uint8_t> image = good_image(image_file.kind);
        require(check_structure(image_file.kind, image, image.size()).check.fault_count == 0);
        require(compare_with_made(image_file.kind, image, image.size(), image).result ==
                Result::passed);
    }
    return true;
}

}  // namespace

// libFuzzer calls this name.
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t input_size) {
    static const bool checked = good_images_pass();
    (void)checked;
    if (input_size == 0) return 0;
    const std::uint8_t mode = input[0];
    static std::vector<std::uint8_t> file;
    static constexpr std::array<ImageKind, kImageKinds> kEveryKind = [] {
        std::array<ImageKind, kImageKinds> kinds{};
        for (std::size_t i = 0; i < kImageKinds; ++i) kinds[i] = kImageFormats[i].kind;
        return kinds;
    }();
    const auto kind = static_cast<ImageKind>(((mode >> 1) & 3) % kImageKinds);
    std::span<const ImageKind> compared = kEveryKind;
    if ((mode & 1) == 0 || input_size < 9) {
        file.assign(input + 1, input + input_size);
    } else {
        compared = std::span(kEveryKind).subspan(static_cast<std::size_t>(kind), 1);
        const std::span<const std::uint8_t> image = good_image(kind);
        const std::size_t length = le32(input + 1) % (image.size() + 2);
        file.assign(length, 0);
        if (length > 0) std::memcpy(file.data(), image.data(), std::min(length, image.size()));
        const std::size_t at = le32(input + 5) % image.size();
        for (std::size_t i = 9; i < input_size && at + i - 9 < length; ++i)
            file[at + i - 9] = input[i];
    }
    const std::uint64_t size = (mode & 8) != 0 ? std::uint64_t{1} << 32 : file.size();
    // At most the largest image's size, as the verifier holds a file, in a
    // block of exactly that size on the heap, so that a read beyond it shows.
    const std::size_t held = std::min(file.size(), kD88ImageSize);
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[held > 0 ? held : 1]);
    if (held > 0) std::memcpy(bytes.get(), file.data(), held);
    check_file(std::span<const std::uint8_t>(bytes.get(), held), size, compared);
    return 0;
}
