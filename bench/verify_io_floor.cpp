// The floor of a whole verify: the file I/O of a verify of a good run's
// directory and nothing else, as a process of its own. It looks up the size
// of each of the six files, as the verifier must judge it before it reads,
// then reads each image whole into a room of its own, the program image's
// bytes and the loader's sector each in one read, and the patch file to its
// end in blocks. Nothing is compared, nothing is written and no failure is
// checked. Run in a directory that holds a good run's inputs and outputs.

#include <sys/stat.h>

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

std::array<std::uint8_t, kProgramImageSize> program;
std::array<std::uint8_t, kPatchReadSize> patch_block;
std::array<std::uint8_t, kLoaderMaxSize> loader;
std::array<std::uint8_t, kTapeImageSize> tape;
std::array<std::uint8_t, kRawDiskSize> raw;
std::array<std::uint8_t, kD88ImageSize> d88;

void look_up(const char* name) {
    struct stat status {};
    stat(name, &status);
}

// Looks up the size of `name`, then reads at most `size` bytes of it into
// `dest` in one unbuffered read.
void read_into(const char* name, std::uint8_t* dest, std::size_t size) {
    look_up(name);
    std::FILE* in = std::fopen(name, "rb");
    std::setvbuf(in, nullptr, _IONBF, 0);
    // A floor: the read's count is not checked, as the checked functions
    // would have it, but kept from the optimiser.
    const std::size_t got = std::fread(dest, 1, size, in);
    static_cast<void>(got);
    std::fclose(in);
}

}  // namespace

int main() {
    read_into(kProgramFileName, program.data(), program.size());

    look_up(kPatchFileName);
    std::FILE* patch = std::fopen(kPatchFileName, "rb");
    while (std::fread(patch_block.data(), 1, patch_block.size(), patch) > 0) {
    }
    std::fclose(patch);

    read_into(kLoaderFileName, loader.data(), loader.size());
    read_into(kTapeFileName, tape.data(), tape.size());
    read_into(kRawDiskFileName, raw.data(), raw.size());
    read_into(kD88FileName, d88.data(), d88.size());
    return 0;
}
