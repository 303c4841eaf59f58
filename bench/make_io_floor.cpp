// The floor of a whole zolvane-patch make: the file I/O of a make from an
// image, the records to standard output, and nothing else, as a process of
// its own. It looks up the size of each input, as make must judge it
// before it reads, then reads the program image's bytes and the loader's
// sector each in one read, the patch file to its end in blocks, and the
// image (named by its one argument) whole with a byte more, and writes as
// many bytes as the records take to standard output. Nothing is compared
// and no failure is checked. Run in a directory that holds a good run's
// inputs and the image.

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "io/file_names.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_image.hpp"

using namespace zolvane;

namespace {

constexpr std::size_t kPatchReadSize = std::size_t{64} * 1024;

std::array<std::uint8_t, kProgramImageSize> program;
std::array<std::uint8_t, kPatchReadSize> patch_block;
std::array<std::uint8_t, kLoaderMaxSize> loader;
std::array<std::uint8_t, kD88ImageSize + 1> image;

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
    // A floor: the read's count is not checked, but kept from the optimiser.
    const std::size_t got = std::fread(dest, 1, size, in);
    static_cast<void>(got);
    std::fclose(in);
}

}  // namespace

// argv[1]: the image, argv[2]: how many bytes its records take.
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    read_into(kProgramFileName, program.data(), program.size());

    look_up(kPatchFileName);
    std::FILE* patch = std::fopen(kPatchFileName, "rb");
    while (std::fread(patch_block.data(), 1, patch_block.size(), patch) > 0) {
    }
    std::fclose(patch);

    read_into(kLoaderFileName, loader.data(), loader.size());
    read_into(argv[1], image.data(), image.size());
    const std::size_t records = std::strtoul(argv[2], nullptr, 10);
    std::fwrite(image.data(), 1, records < image.size() ? records : image.size(), stdout);
    return 0;
}
