// Writes the sample inputs of zolvane-images into a directory (the current
// one by default): a program image with a readable text screen, a patch file
// of a few records and a short boot loader. The files in examples/ were made
// by this program; a test checks that it still makes them byte for byte.
//
// It writes over no file: where one of the three names is taken, it names
// it and writes none of them. A file that appears under a name after that
// look is still refused when its sample is created; the samples written
// before it stay, complete.
//
// The sample is no real game: its program bytes are a counting pattern in
// which every byte value occurs, 0x0A, 0x0D and 0x1A included.

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/replace_file.hpp"

namespace {

using namespace std::string_view_literals;

constexpr std::size_t kHeaderSize = 7;
constexpr std::size_t kImageSize = kHeaderSize + std::size_t{20} * 1024;
constexpr std::size_t kScreenStart = kHeaderSize + 0x4800;  // characters, then attributes
constexpr std::size_t kScreenCells = 1024;
constexpr std::size_t kColumns = 40;
constexpr std::uint8_t kSpace = 0x4E;  // the image's code for a blank cell

// The image's own character codes: letters are 0x01-0x1A, digits 0x20-0x29.
std::uint8_t image_code(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 0x01);
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0' + 0x20);
    if (c == '-') return 0x2A;
    if (c == '.') return 0x2E;
    if (c == '!') return 0x61;
    return kSpace;
}

struct ScreenLine {
    std::size_t row;
    std::uint8_t attribute;
    std::string_view text;
};

// Attribute bit 7 asks for the other letter case, so row 5 reads in lower case.
constexpr std::array<ScreenLine, 9> kLines{{
    {0, 0x00, "ZOLVANE"},
    {1, 0x00, "SAMPLE SCREEN"},
    {3, 0x21, "CODES 01-1A ARE THE LETTERS A-Z."},
    {5, 0x80, "THIS LINE TURNS TO LOWER CASE."},
    {18, 0x02, "ROW 18 - REPLACED BY ROW 19"},
    {19, 0x04, "ROW 19 - MOVES UP ONE ROW"},
    {20, 0x10, "ROW 20 - STAYS IN PLACE"},
    {21, 0x40, "ROW 21 - MOVES UP TWO ROWS"},
    {24, 0x01, "PRESS SPACE TO START!"},
}};

// What became of one sample file.
enum class Written { done, name_taken, failed };

// Writes `fill`'s bytes into `path`, made anew, and closes it.
template <typename Fill>
Written write_new(const std::string& path, Fill fill) {
    std::FILE* out = zolvane::create_new_file(path.c_str());
    if (out == nullptr) return errno == EEXIST ? Written::name_taken : Written::failed;
    fill(out);
    const bool written = std::fflush(out) == 0 && std::ferror(out) == 0;
    return std::fclose(out) == 0 && written ? Written::done : Written::failed;
}

void put_bytes(std::FILE* out, const std::uint8_t* bytes, std::size_t count) {
    std::fwrite(bytes, 1, count, out);
}

void put_patch_record(std::FILE* out, std::uint16_t address, std::string_view data) {
    const std::size_t length = data.size();
    const std::uint8_t header[4] = {
        static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8),
        static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
    put_bytes(out, header, sizeof header);
    put_bytes(out, reinterpret_cast<const std::uint8_t*>(data.data()), length);
}

Written write_program_image(const std::string& path) {
    std::array<std::uint8_t, kImageSize> image{};
    constexpr std::uint8_t kHeader[kHeaderSize] = {0x5A, 0x4F, 0x4C, 0x07, 0x00, 0x50, 0x00};
    for (std::size_t i = 0; i < kHeaderSize; ++i) image[i] = kHeader[i];
    for (std::size_t i = kHeaderSize; i < kScreenStart; ++i) {
        image[i] = static_cast<std::uint8_t>((i - kHeaderSize) * 7 + ((i - kHeaderSize) >> 8));
    }
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        image[kScreenStart + cell] = kSpace;
        image[kScreenStart + kScreenCells + cell] = 0x00;
    }
    for (const ScreenLine& line : kLines) {
        for (std::size_t column = 0; column < kColumns; ++column) {
            const std::size_t cell = line.row * kColumns + column;
            if (column < line.text.size())
                image[kScreenStart + cell] = image_code(line.text[column]);
            image[kScreenStart + kScreenCells + cell] = line.attribute;
        }
    }
    return write_new(path, [&](std::FILE* out) { put_bytes(out, image.data(), image.size()); });
}

// Patch data is in the target's codes, laid over the finished screen, whose
// attributes come first: row 23's characters start at image offset
// 0x4C07 + 23 * 40.
Written write_patch_file(const std::string& path) {
    return write_new(path, [](std::FILE* out) {
        put_patch_record(out, 0x0007, "\xC3\x00\x80"sv);  // the first three payload bytes
        put_patch_record(out, 0x1234, ""sv);              // an empty record changes nothing
        put_patch_record(out, 0x4C07 + 23 * 40 + 2, "PATCHED"sv);
        put_patch_record(out, 0x0000, "\x0A\x0D"sv);  // the header, which no output carries
    });
}

Written write_loader(const std::string& path) {
    std::array<std::uint8_t, 96> loader{};
    for (std::size_t i = 0; i < loader.size(); ++i) loader[i] = static_cast<std::uint8_t>(i);
    return write_new(path, [&](std::FILE* out) { put_bytes(out, loader.data(), loader.size()); });
}

struct Sample {
    const char* name;
    Written (*write)(const std::string& path);
};
constexpr Sample kSamples[] = {
    {"zolvane.bin", write_program_image},
    {"patch.bin", write_patch_file},
    {"loader.bin", write_loader},
};

// Whether anything has the name `path`: a file, a directory or a link, also
// one that leads nowhere.
bool name_taken(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

int refuse(const std::string& path) {
    std::printf("%s exists: no sample is written over a file\n", path.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? std::string(argv[1]) + "/" : std::string();
    for (const Sample& sample : kSamples) {
        if (name_taken(dir + sample.name)) return refuse(dir + sample.name);
    }
    for (const Sample& sample : kSamples) {
        switch (sample.write(dir + sample.name)) {
            case Written::done:
                break;
            case Written::name_taken:
                return refuse(dir + sample.name);
            case Written::failed:
                std::printf("cannot write the samples in %s\n", dir.empty() ? "." : dir.c_str());
                return 1;
        }
    }
    return 0;
}
