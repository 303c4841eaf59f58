/*
 * Decides which kind of image a file is and whether its size suits that kind, from the table of
 * formats alone; the file's bytes are not looked at. The two are separate steps: recognise_image()
 * lets the ending win whatever the size, so a caller must put the kind it gets through
 * size_refusal() before relying on the length.
 */
#include "patch/image_recognition.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "words/printed.hpp"

namespace zolvane {

namespace {

// The ending of `name` in lower case: ".d88".
std::string lower_ending(const std::string& name) {
    // Only the last ending counts, dot included: "a.b.D88" gives ".d88", while a file named just
    // ".d88" has none.
    std::string ending = std::filesystem::path(name).extension().string();
    // Taken as unsigned char because std::tolower is undefined for the negative values a plain
    // char may hold.
    std::ranges::transform(ending, ending.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

std::optional<ImageKind> kind_by_file_name(const std::string& name) {
    return kind_by_ending(lower_ending(name));
}

}  // namespace

std::optional<ImageKind> recognise_image(const std::string& name, std::size_t size) {
    if (const std::optional<ImageKind> named = kind_by_file_name(name)) return named;
    // The tool's sizes first, then the other geometries a format is known by.
    if (const std::optional<ImageKind> sized = kind_by_size(size)) return sized;
    for (const ImageFormat& format : kImageFormats) {
        if (other_geometry(format, size) != nullptr) return format.kind;
    }
    // Asked after the exact sizes of every format, so that an open-ended test cannot claim a size
    // that another format lists.
    for (const ImageFormat& format : kImageFormats) {
        if (format.known_longer != nullptr && format.known_longer(size)) return format.kind;
    }
    return std::nullopt;
}

bool names_screen_view(const std::string& name) {
    return lower_ending(name) == ".txt";
}

const char* kind_words(ImageKind kind) {
    return image_format(kind).words;
}

std::string other_size_words(ImageKind kind, std::size_t size) {
    const Geometry* other = other_geometry(image_format(kind), size);
    return other == nullptr ? std::string() : std::string(", ") + other->words;
}

std::optional<std::string> size_refusal(const std::string& name, ImageKind kind, std::size_t size) {
    const ImageFormat& format = image_format(kind);
    if (size < format.size) {
        return printed("%s is %zu bytes, shorter than the %zu of %s", name.c_str(), size,
                       format.size, format.words);
    }
    // A raw image of 30,000 bytes is refused here, while one of 163,840 passes as a listed
    // geometry.
    if (!format.longer_taken && size != format.size && other_geometry(format, size) == nullptr) {
        std::string refusal = printed("%s is %zu bytes: %s is %zu bytes", name.c_str(), size,
                                      format.words, format.size);
        for (const Geometry& other : format.geometries) {
            refusal += printed(", or %zu for %s", other.size, other.words);
        }
        return refusal;
    }
    return std::nullopt;
}

}  // namespace zolvane
