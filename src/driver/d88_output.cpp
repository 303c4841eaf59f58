#include "driver/d88_output.hpp"

#include <span>

#include "driver/messages.hpp"
#include "driver/run_opens.hpp"
#include "media/d88_image.hpp"
#include "media/raw_read_back.hpp"

namespace zolvane {

void write_d88_output(std::FILE* out, const char* raw_name, RawDiskView written,
                      const D88Image& made) {
    // In static storage, not on the stack: together over 330 KB.
    static ReadBackSectors sectors;
    static D88Image d88;
    const ReadBack back = read_back_raw_disk(raw_name, written, sectors);
    // What came back is what was written, byte for byte: its image is made.
    if (back.outcome == ReadBackOutcome::as_written) {
        write_block(out, made);
        return;
    }
    compose_d88_image(std::span(sectors).first(back.blocks * kSectorSize), d88);
    // What an interrupted copy leaves: the header and the records read so far.
    write_block(out, std::span(d88).first(d88_record_offset(back.blocks)));
    switch (back.outcome) {
        case ReadBackOutcome::cannot_open:
            fail_open_for_reading(raw_name);
        case ReadBackOutcome::read_error:
            fail_read(raw_name);
        case ReadBackOutcome::disk_full:
            fail_disk_full();
        case ReadBackOutcome::changed:
        case ReadBackOutcome::as_written:
            fail_changed_before_read_back(raw_name);
    }
}

}  // namespace zolvane
