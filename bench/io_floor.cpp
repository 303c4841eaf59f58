// The floor of a whole run: the file I/O of a run on the same inputs and
// nothing else. It reads the three inputs as the tool reads them, writes
// files of the three outputs' sizes, each in one write, and reads the raw
// image back in blocks of a sector, as the tool does. No byte is converted
// and no failure is checked. Run in a directory that holds the inputs.

#include <array>
#include <cstdint>
#include <cstdio>

#include "io/file_names.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_image.hpp"
#include "media/tape_image.hpp"

using namespace zolvane;

namespace {

constexpr std::size_t kPatchReadSize = std::size_t{64} * 1024;
constexpr std::size_t kLargestOutput = kD88ImageSize;
static_assert(kLargestOutput >= kTapeImageSize && kLargestOutput >= kRawDiskSize);

std::array<std::uint8_t, kProgramImageSize> image;
std::array<std::uint8_t, kPatchReadSize> patch_block;
std::array<std::uint8_t, kLoaderMaxSize> loader;
std::array<char, kRawDiskSize> raw_read_buffer;
std::array<std::uint8_t, kSectorSize> sector;
const std::array<std::uint8_t, kLargestOutput> kOutputBytes{};

void read_once(const char* name, std::uint8_t* dest, std::size_t size) {
    std::FILE* in = std::fopen(name, "rb");
    // A floor: the read's count is not checked, as the checked functions
    // would have it, but kept from the optimiser.
    const std::size_t got = std::fread(dest, 1, size, in);
    static_cast<void>(got);
    std::fclose(in);
}

void write_sized(const char* name, std::size_t size) {
    std::FILE* out = std::fopen(name, "wb");
    std::fwrite(kOutputBytes.data(), 1, size, out);
    std::fclose(out);
}

}  // namespace

int main() {
    read_once(kProgramFileName, image.data(), image.size());

    // Read to its end in the blocks the patch reader asks for.
    std::FILE* patch = std::fopen(kPatchFileName, "rb");
    while (std::fread(patch_block.data(), 1, patch_block.size(), patch) > 0) {
    }
    std::fclose(patch);

    write_sized(kTapeFileName, kTapeImageSize);

    read_once(kLoaderFileName, loader.data(), loader.size());
    write_sized(kRawDiskFileName, kRawDiskSize);

    std::FILE* d88 = std::fopen(kD88FileName, "wb");
    std::FILE* raw = std::fopen(kRawDiskFileName, "rb");
    std::setvbuf(raw, raw_read_buffer.data(), _IOFBF, raw_read_buffer.size());
    while (std::fread(sector.data(), 1, sector.size(), raw) == sector.size()) {
    }
    std::fclose(raw);
    std::fwrite(kOutputBytes.data(), 1, kD88ImageSize, d88);
    std::fclose(d88);
    return 0;
}
