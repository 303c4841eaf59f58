#include "media/d88_image.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "io/files.hpp"
#include "io/messages.hpp"
#include "layout/byte_order.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

namespace {

constexpr int kLastTrack = kTracks - 1;
constexpr int kLastHead = kHeads - 1;
constexpr int kLastRecord = kFirstRecord + kSectorsPerTrack - 1;
constexpr std::uint8_t kMediaType2D = 0x00;
constexpr std::uint8_t kEmptySectorByte = 0xFF;
constexpr std::size_t kD88ReadBufferSize = kRawDiskSize;

using D88Header = std::array<std::uint8_t, kD88HeaderSize>;
using SectorHeader = std::array<std::uint8_t, kD88SectorHeaderSize>;

// File offset of a track's first sector record; the whole image is far
// below 4 GiB, so every offset fits the table's 32-bit entries.
constexpr std::uint32_t track_offset(int track) {
    return static_cast<std::uint32_t>(kD88HeaderSize +
                                      kD88TrackSize * static_cast<std::size_t>(track));
}

constexpr D88Header make_d88_header() {
    D88Header header{};  // bytes 0-25: no disk name, reserved; 26: not write-protected
    header[27] = kMediaType2D;
    put_le32(header, 28, kD88ImageSize);  // disk size
    for (int cylinder = 0; cylinder < kD88Cylinders; ++cylinder) {
        const std::size_t side0 = kD88TrackTableOffset + kD88TrackTableEntrySize * kD88Sides *
                                                             static_cast<std::size_t>(cylinder);
        if (cylinder <= kLastTrack) put_le32(header, side0, track_offset(cylinder));
        // side 1 and cylinders 40-81 stay 0: not on this disk
    }
    return header;
}

constexpr D88Header kD88Header = make_d88_header();
static_assert(kD88Header[27] == 0x00);
static_assert(kD88Header[28] == 0xB0 && kD88Header[29] == 0xAA && kD88Header[30] == 0x02 &&
              kD88Header[31] == 0x00);                            // 174,768 = 0x2AAB0
static_assert(kD88Header[32] == 0xB0 && kD88Header[33] == 0x02);  // track 0 at 688 = 0x2B0
static_assert(kD88Header[40] == 0xB0 && kD88Header[41] == 0x13);  // track 1 at 5,040 = 0x13B0
static_assert(kD88Header[344] == 0xB0 && kD88Header[345] == 0x99 &&
              kD88Header[346] == 0x02);  // track 39 at 170,416 = 0x299B0

// Everything but C, H, R and N, which are filled in for each sector.
constexpr SectorHeader make_sector_header_template() {
    SectorHeader header{};
    put_le16(header, 4, kSectorsPerTrack);  // sectors in this track
    // 6 density 0x00 (double), 7 deleted mark 0x00, 8 status 0x00, 9-13 reserved
    put_le16(header, 14, kSectorSize);  // data size
    return header;
}

constexpr SectorHeader kSectorHeaderTemplate = make_sector_header_template();
static_assert(kSectorHeaderTemplate[4] == 0x10 && kSectorHeaderTemplate[5] == 0x00);
static_assert(kSectorHeaderTemplate[14] == 0x00 && kSectorHeaderTemplate[15] == 0x01);

// A sector record as it stands in the file: the header, then the data.
using SectorRecord = std::array<std::uint8_t, kD88SectorRecordSize>;

constexpr void put_sector_header(std::span<std::uint8_t, kD88SectorHeaderSize> dest, std::int32_t c,
                                 std::int32_t h, std::int32_t r, std::int32_t n) {
    std::ranges::copy(kSectorHeaderTemplate, dest.begin());
    dest[0] = static_cast<std::uint8_t>(c);
    dest[1] = static_cast<std::uint8_t>(h);
    dest[2] = static_cast<std::uint8_t>(r);
    dest[3] = static_cast<std::uint8_t>(n);
}

// The sector records of an empty disk, every track of it in order, each
// sector 0xFF: what the fill writes from the start of any track on. Made at
// compile time, so that such a fill is one write of constant bytes, with
// nothing to build or clear at run time.
using EmptyDisk = std::array<std::uint8_t, kDiskSectors * kD88SectorRecordSize>;

constexpr EmptyDisk make_empty_disk() {
    EmptyDisk disk{};
    std::size_t at = 0;
    for (int track = 0; track <= kLastTrack; ++track) {
        for (int head = 0; head <= kLastHead; ++head) {
            for (int record = kFirstRecord; record <= kLastRecord; ++record) {
                put_sector_header(std::span(disk).subspan(at).first<kD88SectorHeaderSize>(), track,
                                  head, record, kSizeCode);
                at += kD88SectorHeaderSize;
                // A plain pointer: the fewest steps for compilers that limit
                // the work of a constant expression.
                std::uint8_t* const data = disk.data() + at;
                for (std::uint8_t* byte = data; byte != data + kSectorSize; ++byte) {
                    *byte = kEmptySectorByte;
                }
                at += kSectorSize;
            }
        }
    }
    return disk;
}

constexpr EmptyDisk kEmptyDisk = make_empty_disk();
static_assert(kEmptyDisk.size() == 174'080);
// Track 6, record 1, where a run's fill starts: C H R N, 16 sectors, 256 bytes.
constexpr std::size_t kTrack6 = 6 * kD88TrackSize;
static_assert(kEmptyDisk[kTrack6] == 6 && kEmptyDisk[kTrack6 + 1] == 0 &&
              kEmptyDisk[kTrack6 + 2] == 1 && kEmptyDisk[kTrack6 + 3] == 1 &&
              kEmptyDisk[kTrack6 + 4] == 0x10 && kEmptyDisk[kTrack6 + 5] == 0x00 &&
              kEmptyDisk[kTrack6 + 14] == 0x00 && kEmptyDisk[kTrack6 + 15] == 0x01 &&
              kEmptyDisk[kTrack6 + 16] == 0xFF && kEmptyDisk[kTrack6 + 271] == 0xFF);
// The last record: track 39 (0x27), record 16, its last data byte.
constexpr std::size_t kLastRecordAt = kEmptyDisk.size() - kD88SectorRecordSize;
static_assert(kEmptyDisk[kLastRecordAt] == 0x27 && kEmptyDisk[kLastRecordAt + 2] == 0x10 &&
              kEmptyDisk.back() == 0xFF);

std::span<std::uint8_t, kD88SectorHeaderSize> header_of(SectorRecord& record) {
    return std::span(record).first<kD88SectorHeaderSize>();
}

std::span<std::uint8_t, kSectorSize> data_of(SectorRecord& record) {
    return std::span(record).last<kSectorSize>();
}

// The copy and the fill gather the records they make here, in the order
// they make them, and hand them to the stream in one write when the call
// ends (or, were a call to make more records than the disk holds, whenever
// the area is full). The image thus reaches its file in three writes (the
// header, the copied sectors, the filled ones), not one per sector. Nothing
// is kept from one call to the next.
std::array<SectorRecord, kDiskSectors> gathered;

// Writes the first `count` gathered records, and starts the area afresh.
void write_gathered(std::size_t& count, std::FILE* out) {
    if (count > 0) std::fwrite(gathered.data(), kD88SectorRecordSize, count, out);
    count = 0;
}

// The place for the next record after `count` gathered ones.
SectorRecord& next_record(std::size_t& count, std::FILE* out) {
    if (count == gathered.size()) write_gathered(count, out);
    return gathered[count];
}

bool beyond_disk(const SectorAddress& position) {
    return position.track > kLastTrack || position.head > kLastHead ||
           position.record > kLastRecord;
}

constexpr std::size_t kBootTrackBlocks = kBootTrackSize / kSectorSize;
constexpr std::size_t kRawDiskBlocks = kRawDiskSize / kSectorSize;

// Whether full block `k` read back is what the run wrote there: the boot
// track's blocks, then the payload's. Beyond them the run wrote nothing to
// compare with.
bool as_written(std::size_t k, std::span<const std::uint8_t, kSectorSize> block,
                BootTrackView boot_track, PayloadView payload) {
    if (k >= kRawDiskBlocks) return true;
    const std::uint8_t* written = k < kBootTrackBlocks
                                      ? boot_track.data() + k * kSectorSize
                                      : payload.data() + (k - kBootTrackBlocks) * kSectorSize;
    return std::memcmp(block.data(), written, kSectorSize) == 0;
}

}  // namespace

void write_d88_header(std::FILE* out) {
    std::fwrite(kD88Header.data(), 1, kD88Header.size(), out);
}

void write_sector_header(std::int32_t c, std::int32_t h, std::int32_t r, std::int32_t n,
                         std::FILE* out) {
    SectorHeader header;
    put_sector_header(header, c, h, r, n);
    std::fwrite(header.data(), 1, header.size(), out);
}

void copy_file_to_sectors(const char* raw_name, BootTrackView boot_track, PayloadView payload,
                          SectorAddress& position, std::FILE* out) {
    // A buffer of a whole raw image: the file is read in one go, not in
    // many calls of a sector each.
    static std::array<char, kD88ReadBufferSize> read_buffer;
    std::FILE* raw = open_input(raw_name);
    std::setvbuf(raw, read_buffer.data(), _IOFBF, read_buffer.size());
    std::size_t count = 0;  // gathered, not yet written
    std::size_t blocks = 0;
    bool changed = false;
    // Each block is read straight into the next record, which is counted
    // only once the block is copied: a short last block, or the block that
    // finds the disk full, is never written. The block is read before the
    // position is tested, so a raw image that fills the disk exactly is no
    // failure. Whatever stops the copy, the records made so far reach the
    // file first.
    for (;;) {
        SectorRecord& record = next_record(count, out);
        if (read_up_to(raw, data_of(record)) < kSectorSize) break;
        if (beyond_disk(position)) {
            write_gathered(count, out);
            fail_disk_full();
        }
        changed |= !as_written(blocks, data_of(record), boot_track, payload);
        put_sector_header(header_of(record), position.track, position.head, position.record,
                          position.size_code);
        advance_sector(position);
        ++count;
        ++blocks;
    }
    write_gathered(count, out);
    check_read(raw, raw_name);
    close_input(raw);
    // Another run, or a link, may have truncated or replaced the file since
    // it was written: such a disk is never reported as done.
    if (changed || blocks < kRawDiskBlocks) fail_changed_before_read_back(raw_name);
}

void advance_sector(SectorAddress& position) {
    ++position.record;
    if (position.record > kLastRecord) {
        position.record = kFirstRecord;
        ++position.head;
        if (position.head > kLastHead) {
            position.head = 0;
            ++position.track;
        }
    }
}

void fill_remaining_sectors(SectorAddress& position, std::FILE* out) {
    // The position in locals, which the stores into the records cannot
    // touch: the compiler keeps them in registers.
    std::int32_t track = position.track;
    std::int32_t head = position.head;
    std::int32_t record = position.record;
    const std::int32_t size_code = position.size_code;
    std::size_t count = 0;
    while (track <= kLastTrack) {
        if (head > kLastHead) {
            head = 0;
            ++track;
        } else if (record > kLastRecord) {
            record = kFirstRecord;
            ++head;
        } else if (track >= 0 && head == 0 && record == kFirstRecord && size_code == kSizeCode) {
            // From the start of a track of the disk on, the rest is the empty
            // disk's, as made at compile time.
            write_gathered(count, out);
            const std::size_t from = kD88TrackSize * static_cast<std::size_t>(track);
            std::fwrite(kEmptyDisk.data() + from, 1, kEmptyDisk.size() - from, out);
            track = kTracks;
        } else {
            // The rest of the track: C and H stay as they are while R runs.
            for (; record <= kLastRecord; ++record) {
                SectorRecord& filled = next_record(count, out);
                put_sector_header(header_of(filled), track, head, record, size_code);
                std::ranges::fill(data_of(filled), kEmptySectorByte);
                ++count;
            }
        }
    }
    write_gathered(count, out);
    position.track = track;
    position.head = head;
    position.record = record;
}

}  // namespace zolvane
