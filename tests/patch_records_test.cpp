// The records zolvane-patch makes from two payloads: each where the bytes
// differ, the data as the wanted payload holds it, and together the
// smallest patch file that does it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "records/payload_records.hpp"
#include "support/files.hpp"

namespace zolvane {

namespace {

using test::Bytes;

// The payload `base` with the records of `records` laid over it, as the
// tool lays them (address less the 7-byte header).
Payload laid_over(const Payload& base, const PayloadRecords& records) {
    Payload payload = base;
    std::size_t at = 0;
    while (at < records.size) {
        const unsigned length = records.bytes[at] + 256u * records.bytes[at + 1];
        const unsigned address = records.bytes[at + 2] + 256u * records.bytes[at + 3];
        EXPECT_GE(address, 7u);
        EXPECT_LE(address - 7 + length, 20480u);
        std::copy_n(records.bytes.begin() + static_cast<std::ptrdiff_t>(at + 4), length,
                    payload.begin() + static_cast<std::ptrdiff_t>(address - 7));
        at += 4 + length;
    }
    EXPECT_EQ(at, records.size);
    return payload;
}

// The smallest patch file over the runs of differing bytes, by trying every
// way to join each run to the next: a record costs 4 bytes and its data.
std::size_t smallest_by_trying(const std::vector<std::pair<std::size_t, std::size_t>>& runs) {
    if (runs.empty()) return 0;
    const std::size_t gaps = runs.size() - 1;
    std::size_t best = SIZE_MAX;
    for (std::size_t joins = 0; joins < (std::size_t{1} << gaps); ++joins) {
        std::size_t size = 0;
        std::size_t first = runs[0].first;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const bool joined = i < gaps && (joins >> i & 1) != 0;
            if (!joined) {
                size += 4 + runs[i].second - first;
                if (i + 1 < runs.size()) first = runs[i + 1].first;
            }
        }
        best = std::min(best, size);
    }
    return best;
}

// The runs [first, end) of bytes where `a` and `b` differ.
std::vector<std::pair<std::size_t, std::size_t>> runs_of(const Payload& a, const Payload& b) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t p = 0; p < a.size(); ++p) {
        if (a[p] == b[p]) continue;
        if (!runs.empty() && runs.back().second == p) {
            runs.back().second = p + 1;
        } else {
            runs.emplace_back(p, p + 1);
        }
    }
    return runs;
}

Payload counting_payload() {
    Payload payload{};
    const Bytes bytes = test::counting_bytes(payload.size(), 3);
    std::ranges::copy(bytes, payload.begin());
    return payload;
}

TEST(PatchRecords, TheSmallestFileForRandomDifferences) {
    const Payload base = counting_payload();
    std::mt19937 random(20261225);
    for (int round = 0; round < 300; ++round) {
        Payload wanted = base;
        // A few short runs close together, so that the gaps between them
        // are of every small size, near the payload's ends too.
        const std::size_t runs = 1 + random() % 10;
        std::size_t p = round % 3 == 0 ? 0 : random() % 20400;
        for (std::size_t r = 0; r < runs && p < wanted.size(); ++r) {
            const std::size_t length = 1 + random() % 4;
            for (std::size_t i = 0; i < length && p < wanted.size(); ++i, ++p) wanted[p] ^= 0x5A;
            p += 1 + random() % 7;
        }
        if (round % 3 == 1) wanted.back() ^= 0x01;
        static PayloadRecords records;
        make_payload_records(base, wanted, records);
        SCOPED_TRACE(round);
        EXPECT_EQ(records.size, smallest_by_trying(runs_of(base, wanted)));
        EXPECT_EQ(laid_over(base, records), wanted);
    }
}

TEST(PatchRecords, GapsOfThreeJoinGapsOfFourPart) {
    const Payload base = counting_payload();
    struct Case {
        const char* what;
        std::vector<std::size_t> changed;  // payload offsets
        Bytes records;                     // written out by hand
    };
    // clang-format off
    const Case cases[] = {
        {"none", {}, {}},
        {"the first byte", {0}, {1, 0, 7, 0, 0x03 ^ 0x5A}},
        {"the last byte", {20479}, {1, 0, 0x06, 0x50, 0x02 ^ 0x5A}},
        {"a gap of 3", {10, 14}, {5, 0, 17, 0, 13 ^ 0x5A, 14, 15, 16, 17 ^ 0x5A}},
        {"a gap of 4", {10, 15}, {1, 0, 17, 0, 13 ^ 0x5A, 1, 0, 22, 0, 18 ^ 0x5A}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Payload wanted = base;
        for (const std::size_t p : c.changed) wanted[p] ^= 0x5A;
        static PayloadRecords records;
        make_payload_records(base, wanted, records);
        EXPECT_EQ(Bytes(records.bytes.begin(),
                        records.bytes.begin() + static_cast<std::ptrdiff_t>(records.size)),
                  c.records);
        EXPECT_EQ(records.differing, c.changed.size());
    }
}

TEST(PatchRecords, EveryOtherByteAndTheWholePayloadFitTheRoom) {
    const Payload base = counting_payload();
    Payload wanted = base;
    for (auto& byte : wanted) byte ^= 0xFF;
    static PayloadRecords records;
    make_payload_records(base, wanted, records);
    EXPECT_EQ(records.records, 1u);
    EXPECT_EQ(records.size, 4u + 20480u);  // one record of the whole payload
    EXPECT_EQ(laid_over(base, records), wanted);

    // One byte in five: a record for each, the most records there can be.
    wanted = base;
    for (std::size_t p = 0; p < wanted.size(); p += 5) wanted[p] ^= 0xFF;
    make_payload_records(base, wanted, records);
    EXPECT_EQ(records.records, 4096u);
    EXPECT_EQ(records.size, 4096u * 5);
    EXPECT_EQ(laid_over(base, records), wanted);
}

}  // namespace

}  // namespace zolvane
