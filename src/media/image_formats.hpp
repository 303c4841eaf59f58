// The registry of image formats, each one record: its file's name, ending and words,
// its size and the other sizes it is known by, the fixed fields its file
// starts with, where its payload sectors lie and what any offset holds, and
// the image of it in a set made in memory. One registry of them for every
// program that reads or writes them: nothing else asks which kind an image
// is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/file_names.hpp"
#include "layout/disk_geometry.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_format.hpp"
#include "media/d88_image.hpp"
#include "media/field_table.hpp"
#include "media/image_location.hpp"
#include "media/image_sources.hpp"
#include "media/raw_disk.hpp"
#include "media/raw_format.hpp"
#include "media/tape_format.hpp"
#include "media/tape_image.hpp"
#if defined(ZOLVANE_TEST_FORMAT)
#include "media/test_format.hpp"
#endif

namespace zolvane {

enum class ImageKind {
    tape,
    raw,
    d88,
#if defined(ZOLVANE_TEST_FORMAT)
    zti,
#endif
};

// Another geometry an image of a format comes in, beside the tool's own:
// a size with the run of the disk's sectors that a file of it holds, laid
// out as the format lays out its own (a raw dump of the whole disk).
struct Geometry {
    std::size_t size;
    SectorRun sectors;
    const char* words;  // "the whole disk"
};

struct ImageFormat {
    ImageKind kind;
    const char* file_name;  // as the tool writes it
    const char* ending;     // of the file name, in lower case: ".p6"
    const char* words;      // "a tape image"
    std::size_t size;
    std::span<const Field> fields;  // from the file's first byte on
    // Other geometries a file of this format is known by and taken at.
    std::span<const Geometry> geometries = {};
    // Whether a file longer than `size` is one of this format (bytes after
    // a tape's end, a D88 image of more tracks), and which longer sizes tell
    // it by size alone; null for none.
    bool longer_taken = false;
    bool (*known_longer)(std::size_t size) = nullptr;
    SectorRun sectors = {};  // the disk sectors it holds
    // File offset of the 256 data bytes of disk sector `k`, one it holds
    // (or, in a longer file, one past them laid out the same way).
    std::size_t (*sector_data_offset)(std::size_t k) = nullptr;
    // What file offset `at`, below `size`, holds.
    Location (*locate)(std::size_t at) = nullptr;
    // Whether each sector stands behind a header of its own, by whose ID a
    // reader finds it, rather than at a fixed place.
    bool sector_headers = false;
    // The images it is checked against, sector by sector, in the order
    // tried: the first one there of its size is compared.
    std::span<const ImageKind> agrees_with = {};
    // How it is made in memory: from the payload and, where
    // `from_boot_track`, the boot track too.
    bool from_boot_track = false;
    void (*compose)(const ImageSources& sources, std::span<std::uint8_t> image) = nullptr;
    // How the tool writes it: the image as made; or, where `written_from`
    // names a format written before it, made again from that image's file
    // as the tool wrote it, read back, so that it holds what that file
    // holds: by `compose_from_sectors`, from the disk's sectors in disk
    // order. Where the file did not come back whole, what is written is
    // the first `sectors_end(blocks)` bytes, which hold the sectors that
    // did.
    std::optional<ImageKind> written_from = std::nullopt;
    void (*compose_from_sectors)(std::span<const std::uint8_t> sectors,
                                 std::span<std::uint8_t> image) = nullptr;
    std::size_t (*sectors_end)(std::size_t blocks) = nullptr;
    // Each field of its header is named by its name alone ("header mark"),
    // not as one of the header's ("header, disk name").
    bool fields_named_alone = false;
    // Whether zolvane-verify --map draws an image of it, and before which:
    // of the images held, the one of the highest rank; 0 for none (the
    // tape's payload lies in no sector).
    int map_rank = 0;
};

inline constexpr std::array<Geometry, 1> kRawGeometries = {
    {{kDiskDataSize, {0, kDiskSectors}, "the whole disk"}}};
inline constexpr std::array<ImageKind, 1> kRawAgreesWith = {ImageKind::tape};
inline constexpr std::array<ImageKind, 2> kD88AgreesWith = {ImageKind::raw, ImageKind::tape};

// In the order the tool writes them; the index is the ImageKind's. Rows of
// a plain array first, whose size is the count of the rows a build holds.
inline constexpr ImageFormat kImageFormatRows[] = {
    {.kind = ImageKind::tape,
     .file_name = kTapeFileName,
     .ending = ".p6",
     .words = "a tape image",
     .size = kTapeImageSize,
     .fields = kTapeHeaderFields,
     .longer_taken = true,
     .sectors = {kPayloadFirstSector, kRawDiskSectors},
     .sector_data_offset = tape_sector_data_offset,
     .locate = tape_locate,
     .compose =
         [](const ImageSources& sources, std::span<std::uint8_t> image) {
             compose_tape_image(sources.payload, image.first<kTapeImageSize>());
         },
     .fields_named_alone = true},
    {.kind = ImageKind::raw,
     .file_name = kRawDiskFileName,
     .ending = ".dsk",
     .words = "a raw disk image",
     .size = kRawDiskSize,
     .fields = kBootTrackFields,
     .geometries = kRawGeometries,
     .sectors = {0, kRawDiskSectors},
     .sector_data_offset = raw_sector_data_offset,
     .locate = raw_locate,
     .agrees_with = kRawAgreesWith,
     .from_boot_track = true,
     .compose =
         [](const ImageSources& sources, std::span<std::uint8_t> image) {
             compose_raw_disk(*sources.boot_track, sources.payload, image.first<kRawDiskSize>());
         },
     .map_rank = 1},
    {.kind = ImageKind::d88,
     .file_name = kD88FileName,
     .ending = ".d88",
     .words = "a D88 image",
     .size = kD88ImageSize,
     .fields = kD88HeaderFields,
     .longer_taken = true,
     .known_longer = d88_of_more_tracks,
     .sectors = {0, kDiskSectors},
     .sector_data_offset = d88_sector_data_offset,
     .locate = d88_locate,
     .sector_headers = true,
     .agrees_with = kD88AgreesWith,
     .from_boot_track = true,
     .compose =
         [](const ImageSources& sources, std::span<std::uint8_t> image) {
             compose_d88_disk(*sources.boot_track, sources.payload, image.first<kD88ImageSize>());
         },
     .written_from = ImageKind::raw,
     .compose_from_sectors =
         [](std::span<const std::uint8_t> sectors, std::span<std::uint8_t> image) {
             compose_d88_image(sectors, image.first<kD88ImageSize>());
         },
     .sectors_end = d88_record_offset,
     .map_rank = 2},
#if defined(ZOLVANE_TEST_FORMAT)
    {.kind = ImageKind::zti,
     .file_name = kTestImageFileName,
     .ending = ".zti",
     .words = "a test container",
     .size = kTestImageSize,
     .fields = kTestHeaderFields,
     .sectors = {0, kRawDiskSectors},
     .sector_data_offset = test_sector_data_offset,
     .locate = test_locate,
     .agrees_with = kD88AgreesWith,
     .from_boot_track = true,
     .compose = compose_test_image},
#endif
};
inline constexpr std::array<ImageFormat, std::size(kImageFormatRows)> kImageFormats =
    std::to_array(kImageFormatRows);

inline constexpr std::size_t kImageKinds = kImageFormats.size();

constexpr const ImageFormat& image_format(ImageKind kind) {
    return kImageFormats[static_cast<std::size_t>(kind)];
}

// For the compile-time checks: the records stand at their kinds' indices,
// each with its layout and its composer, one made again from a file read back only from one written
// before it, with endings of their own, each holds a run of the disk's sectors that includes the
// payload's, the payload's last byte lies where its sector's data puts it, the last sector's data
// ends the file, and each image is compared only with one before it; each other geometry is
// longer, from the same first sector, its last sector's data ending its file; and the images --map
// draws hold their bytes in sectors, each of a rank of its own.
constexpr bool formats_consistent() {
    for (std::size_t i = 0; i < kImageKinds; ++i) {
        const ImageFormat& format = kImageFormats[i];
        if (static_cast<std::size_t>(format.kind) != i || format.ending[0] != '.' ||
            format.sector_data_offset == nullptr || format.locate == nullptr ||
            format.compose == nullptr) {
            return false;
        }
        // An image made again from one written before it, read back.
        if (format.written_from &&
            (static_cast<std::size_t>(*format.written_from) >= i ||
             format.compose_from_sectors == nullptr || format.sectors_end == nullptr)) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(kImageFormats[j].ending) == format.ending) return false;
        }
        if (format.sectors.first > kPayloadFirstSector || format.sectors.end < kRawDiskSectors ||
            format.sectors.end > static_cast<std::size_t>(kDiskSectors)) {
            return false;
        }
        if (format.sector_data_offset(format.sectors.end - 1) + kSectorSize != format.size) {
            return false;
        }
        if (format.locate(format.sector_data_offset(kRawDiskSectors - 1) + kSectorSize - 1)
                .payload_offset != kPayloadSize - 1) {
            return false;
        }
        for (const ImageKind other : format.agrees_with) {
            if (static_cast<std::size_t>(other) >= i) return false;
        }
        for (const Geometry& geometry : format.geometries) {
            if (geometry.size <= format.size || geometry.sectors.first != format.sectors.first ||
                geometry.sectors.end > static_cast<std::size_t>(kDiskSectors) ||
                format.sector_data_offset(geometry.sectors.end - 1) + kSectorSize !=
                    geometry.size) {
                return false;
            }
        }
        if (format.map_rank < 0 ||
            (format.map_rank > 0 && !format.locate(format.size - 1).sector.has_value())) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (format.map_rank > 0 && kImageFormats[j].map_rank == format.map_rank) return false;
        }
    }
    return true;
}
static_assert(formats_consistent());
static_assert(kImageFormats[0].size == 20'496 && kImageFormats[1].size == 24'576 &&
              kImageFormats[2].size == 174'768);

// Whether an image of `format` holds its bytes in the disk's sectors, so
// that its differences can be told by sector (the tape's payload lies in
// none).
constexpr bool in_sectors(const ImageFormat& format) {
    return format.locate(format.size - 1).sector.has_value();
}

// The other geometry of `format` that a file of `size` bytes is, or null
// where it is none of them.
constexpr const Geometry* other_geometry(const ImageFormat& format, std::uint64_t size) {
    for (const Geometry& geometry : format.geometries) {
        if (geometry.size == size) return &geometry;
    }
    return nullptr;
}

// The field of `format`'s header that holds a value the user may set
// instead of the writer's (the D88 write protect), or null.
constexpr const Field* tolerating_field(const ImageFormat& format) {
    for (const Field& field : format.fields) {
        if (field.tolerated_words != nullptr) return &field;
    }
    return nullptr;
}

// Whether byte `at` of an image of `format` holding `value` is the user's
// setting of a header field rather than a difference.
constexpr bool users_value_at(const ImageFormat& format, std::size_t at, std::uint8_t value) {
    const Field* field = tolerating_field(format);
    return field != nullptr && at >= field->offset && at < field->offset + field->length &&
           tolerated_value(*field, value);
}

// The format whose files end in `ending` (in lower case: ".p6"), if any.
constexpr std::optional<ImageKind> kind_by_ending(std::string_view ending) {
    for (const ImageFormat& format : kImageFormats) {
        if (ending == format.ending) return format.kind;
    }
    return std::nullopt;
}

// The format of the tool's images that are `size` bytes long, if any.
constexpr std::optional<ImageKind> kind_by_size(std::uint64_t size) {
    for (const ImageFormat& format : kImageFormats) {
        if (format.size == size) return format.kind;
    }
    return std::nullopt;
}

// The formats' endings in the registry's order, ", " between them but
// `last_joint` before the last: ".p6, .dsk or .d88". For the words of the
// other programs; the tool's run never asks for them.
inline std::string image_endings(const char* last_joint) {
    std::string words;
    for (std::size_t i = 0; i < kImageKinds; ++i) {
        if (i > 0) words += i + 1 == kImageKinds ? last_joint : ", ";
        words += kImageFormats[i].ending;
    }
    return words;
}

}  // namespace zolvane
