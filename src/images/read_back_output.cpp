#include "images/read_back_output.hpp"

#include <array>

#include "images/messages.hpp"
#include "images/run_opens.hpp"
#include "layout/disk_geometry.hpp"
#include "media/image_read_back.hpp"
#include "media/image_set.hpp"

namespace zolvane {

void write_read_back_output(std::FILE* out, const ImageFormat& format, const char* written_name,
                            std::span<const std::uint8_t> written,
                            std::span<const std::uint8_t> made) {
    // In static storage, not on the stack: together over 330 KB.
    static ReadBackSectors sectors;
    static std::array<std::uint8_t, kLargestImageSize> image;
    const char* name = written_name;
    const ReadBack back = read_back_image(name, written, sectors);
    // What came back is what was written, byte for byte: its image is made.
    if (back.outcome == ReadBackOutcome::as_written) {
        write_block(out, made);
        return;
    }
    format.compose_from_sectors(std::span(sectors).first(back.blocks * kSectorSize),
                                std::span(image).first(format.size));
    // What an interrupted copy leaves: what holds the sectors read so far.
    write_block(out, std::span(image).first(format.sectors_end(back.blocks)));
    switch (back.outcome) {
        case ReadBackOutcome::cannot_open:
            fail_open_for_reading(name);
        case ReadBackOutcome::read_error:
            fail_read(name);
        case ReadBackOutcome::disk_full:
            fail_disk_full();
        case ReadBackOutcome::changed:
        case ReadBackOutcome::as_written:
            fail_changed_before_read_back(name);
    }
}

}  // namespace zolvane
