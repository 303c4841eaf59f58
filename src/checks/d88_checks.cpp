#include "checks/d88_checks.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/places.hpp"
#include "checks/text.hpp"
#include "media/d88_image.hpp"

namespace zolvane {

namespace {

constexpr std::uint8_t kNotProtected = 0x00;
constexpr std::uint8_t kWriteProtected = 0x10;
constexpr std::uint8_t kMediaType = 0x00;
constexpr std::size_t kReservedEnd = kD88WriteProtectOffset;
constexpr std::uint64_t kSectorsInTrack = 16;
constexpr std::uint64_t kDataSize = 256;

using SectorHeader = std::array<std::uint8_t, kD88SectorHeaderSize>;

// What the header of record `k` should hold, from the rules above, not
// from the writer.
SectorHeader expected_sector_header(std::size_t k) {
    SectorHeader header{};
    header[0] = static_cast<std::uint8_t>(k / kSectorsPerTrack);      // C
    header[2] = static_cast<std::uint8_t>(k % kSectorsPerTrack + 1);  // R
    header[3] = 1;                                                    // N
    header[4] = static_cast<std::uint8_t>(kSectorsInTrack);           // sector count, low
    header[kDataSizeOffset + 1] = static_cast<std::uint8_t>(kDataSize >> 8);
    return header;
}

std::uint64_t le16(const std::uint8_t* bytes) {
    return std::uint64_t{bytes[0]} | std::uint64_t{bytes[1]} << 8;
}

std::uint64_t le32(const std::uint8_t* bytes) {
    return le16(bytes) | le16(bytes + 2) << 16;
}

// The track table entry `entry` should hold.
std::uint64_t expected_entry(std::size_t entry) {
    const std::size_t cylinder = entry / kD88Sides;
    if (entry % kD88Sides != 0 || cylinder >= static_cast<std::size_t>(kTracks)) return 0;
    return kD88HeaderSize + cylinder * kD88TrackSize;
}

void check_header(std::span<const std::uint8_t> bytes, std::uint64_t size, D88Structure& result) {
    Check& check = result.check;
    const auto held = [&](std::size_t at, std::size_t count) { return at + count <= bytes.size(); };
    const auto must_be = [&](std::size_t at, std::uint8_t want) {
        if (held(at, 1) && bytes[at] != want) {
            add_fault(check, [&] { return byte_fault(d88_place(at), bytes[at], want); });
        }
    };
    must_be(kD88NameSize - 1, 0x00);  // the name ends in a zero byte
    for (std::size_t at = kD88NameSize; at < kReservedEnd; ++at) must_be(at, 0x00);
    if (held(kD88WriteProtectOffset, 1)) {
        const std::uint8_t flag = bytes[kD88WriteProtectOffset];
        result.write_protected = flag == kWriteProtected;
        if (flag != kNotProtected && flag != kWriteProtected) {
            add_fault(check, [&] {
                return Fault{d88_place(kD88WriteProtectOffset),
                             hex_byte(flag) + ", want 0x00, or 0x10 (write-protected)",
                             flag,
                             {}};
            });
        }
    }
    must_be(kD88MediaTypeOffset, kMediaType);
    if (held(kD88DiskSizeOffset, 4)) {
        const std::uint64_t stated = le32(bytes.data() + kD88DiskSizeOffset);
        if (stated != size) {
            // A header that holds the image's own size is right: the file is
            // what falls short of it, or runs on past it.
            add_fault(check, [&] {
                return Fault{
                    d88_place(kD88DiskSizeOffset),
                    printed(stated == kD88ImageSize ? "%llu, but the file is %llu bytes long"
                                                    : "%llu, want the file's size, %llu",
                            static_cast<unsigned long long>(stated),
                            static_cast<unsigned long long>(size)),
                    stated, size};
            });
        }
    }
    std::uint64_t previous_track = 0;
    for (std::size_t entry = 0; entry < kD88TrackTableEntries; ++entry) {
        const std::size_t at = kD88TrackTableOffset + kD88TrackTableEntrySize * entry;
        if (!held(at, kD88TrackTableEntrySize)) break;
        const std::uint64_t found = le32(bytes.data() + at);
        const std::uint64_t want = expected_entry(entry);
        if (found == want && found != 0 && found >= size) {
            // The offset the layout wants, in a file cut short before it.
            add_fault(check, [&] {
                return Fault{d88_place(at),
                             printed("%llu, past the end of the file",
                                     static_cast<unsigned long long>(found)),
                             found,
                             {}};
            });
        } else if (found != want) {
            std::string more;
            if (found != 0 && found >= size) {
                more = ", past the end of the file";
            } else if (want != 0 && entry > 0 && found != 0 && found <= previous_track) {
                more = ", not after the track before it";
            }
            add_fault(check, [&] { return number_fault(d88_place(at), found, want, more); });
        }
        if (want != 0) previous_track = found;
    }
}

void check_sector_header(std::span<const std::uint8_t> held, std::size_t at,
                         const SectorHeader& want, Check& check) {
    const auto number_at = [&](std::size_t i, std::uint64_t found, std::uint64_t wanted) {
        if (found != wanted) {
            add_fault(check, [&] { return number_fault(d88_place(at + i), found, wanted); });
        }
    };
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (i == kSectorCountOffset || i == kSectorCountOffset + 1 || i >= kDataSizeOffset) {
            continue;  // the 16-bit fields, below
        }
        if (i <= 3) {  // C, H, R, N: numbers
            number_at(i, held[i], want[i]);
        } else if (held[i] != want[i]) {
            add_fault(check, [&] { return byte_fault(d88_place(at + i), held[i], want[i]); });
        }
    }
    if (held.size() >= kSectorCountOffset + 2) {
        number_at(kSectorCountOffset, le16(held.data() + kSectorCountOffset), kSectorsInTrack);
    }
    if (held.size() >= kDataSizeOffset + 2) {
        number_at(kDataSizeOffset, le16(held.data() + kDataSizeOffset), kDataSize);
    }
}

}  // namespace

D88Structure check_d88_structure(std::span<const std::uint8_t> bytes, std::uint64_t size) {
    D88Structure result{{}, false};
    if (size != kD88ImageSize) {
        add_fault(result.check, [&] { return size_fault(size, kD88ImageSize); });
    }
    check_header(bytes, size, result);
    static const auto wanted_headers = [] {
        std::array<SectorHeader, kDiskSectors> headers{};
        for (std::size_t k = 0; k < headers.size(); ++k) headers[k] = expected_sector_header(k);
        return headers;
    }();
    for (std::size_t k = 0; k < wanted_headers.size(); ++k) {
        const std::size_t at = d88_record_offset(k);
        if (at >= bytes.size()) break;
        const auto held = bytes.subspan(at, std::min(kD88SectorHeaderSize, bytes.size() - at));
        const SectorHeader& want = wanted_headers[k];
        if (held.size() == want.size() && std::memcmp(held.data(), want.data(), want.size()) == 0) {
            continue;
        }
        check_sector_header(held, at, want, result.check);
    }
    return result;
}

}  // namespace zolvane
