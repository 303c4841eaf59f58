/*
 * Decides which kind of image a file is, from its name and its size in bytes alone; the contents
 * are not read here. A known name ending settles the kind first, and the size is tried only when
 * the ending says nothing. Separately, a size can be checked against a kind already chosen, which
 * gives the words of a refusal or nothing.
 */
#include "patcher/image_taken.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "media/d88_format.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

std::optional<ImageKind> kind_by_name(const std::string& name) {
    std::string ending = std::filesystem::path(name).extension().string();
    // tolower() needs a value in unsigned char range, so the lambda takes one: a plain char of a
    // non-ASCII name may be negative.
    std::ranges::transform(ending, ending.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == ".p6") return ImageKind::tape;
    if (ending == ".dsk") return ImageKind::raw;
    if (ending == ".d88") return ImageKind::d88;
    return std::nullopt;
}

// A D88 image of more tracks than the tool's 40, up to every cylinder of
// both sides that its table holds.
bool d88_of_more_tracks(std::size_t size) {
    constexpr std::size_t kMostTracks = kD88TrackTableEntries;
    // The first test must come first: sizes are unsigned, so the subtraction would wrap for a
    // shorter file. Two whole extra tracks leave 2 * kD88TrackSize, remainder 0 and quotient 2.
    return size > kD88ImageSize && (size - kD88ImageSize) % kD88TrackSize == 0 &&
           (size - kD88ImageSize) / kD88TrackSize <= kMostTracks - kTracks;
}

}  // namespace

std::optional<ImageKind> image_kind_of(const std::string& name, std::size_t size) {
    if (const std::optional<ImageKind> named = kind_by_name(name)) return named;
    for (const ImageFormat& format : kImageFormats) {
        if (format.size == size) return format.kind;
    }
    if (size == kDiskDataSize) return ImageKind::raw;
    if (d88_of_more_tracks(size)) return ImageKind::d88;
    return std::nullopt;
}

const char* kind_words(ImageKind kind) {
    switch (kind) {
        case ImageKind::tape:
            return "a tape image";
        case ImageKind::raw:
            return "a raw disk image";
        case ImageKind::d88:
            break;
    }
    return "a D88 image";
}

std::optional<std::string> size_refusal(const std::string& name, ImageKind kind, std::size_t size) {
    const std::size_t image_size = image_format(kind).size;
    if (size < image_size) {
        return printed("%s is %zu bytes, shorter than the %zu of %s", name.c_str(), size,
                       image_size, kind_words(kind));
    }
    // Only a raw image is refused for being too long; longer tape and D88 images pass.
    if (kind == ImageKind::raw && size != image_size && size != kDiskDataSize) {
        return printed("%s is %zu bytes: %s is %zu bytes, or %zu for the whole disk", name.c_str(),
                       size, kind_words(kind), image_size, kDiskDataSize);
    }
    return std::nullopt;
}

}  // namespace zolvane
