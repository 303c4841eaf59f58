// Recognising the image IMAGE of zolvane-patch make: which format it is,
// and whether its size is one that make takes: the tool's own three, and the
// layouts people have beside them (a raw dump of the whole disk, a D88
// image of more tracks, a tape image with bytes after its end).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "media/image_formats.hpp"

namespace zolvane {

// The largest file make reads: a D88 image of every track its table can
// hold, and room to spare.
inline constexpr std::size_t kLargestImage = std::size_t{1} << 20;

// The kind that `name`'s ending (.p6, .dsk, .d88, in any case) gives, else
// the kind a file of `size` bytes is: the tool's sizes, 163,840 for a raw
// dump of the whole disk, and a D88 image's of 40 tracks and more.
std::optional<ImageKind> recognise_image(const std::string& name, std::size_t size);

// Whether `name` ends in ".txt", in any case: a view of the screen as
// zolvane-verify --screen prints it, which is no image.
bool names_screen_view(const std::string& name);

// "a D88 image"
const char* kind_words(ImageKind kind);

// ", the whole disk" where `size` is another size an image of `kind` comes
// in than the tool's, else empty.
std::string other_size_words(ImageKind kind, std::size_t size);

// Why a file of `size` bytes (at most kLargestImage) cannot be an image of
// `kind`, if it cannot: shorter than the tool's, or of a format that takes
// no longer file and of neither the tool's size nor another it comes in (a
// raw image of neither 24,576 nor 163,840 bytes). `name` as given.
std::optional<std::string> size_refusal(const std::string& name, ImageKind kind, std::size_t size);

}  // namespace zolvane
