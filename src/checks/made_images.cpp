#include "checks/made_images.hpp"

#include <array>
#include <cstdio>

#include "checks/path_name.hpp"
#include "convert/patch_file.hpp"
#include "convert/program_image.hpp"
#include "io/file_names.hpp"
#include "io/messages.hpp"
#include "media/boot_track.hpp"
#include "media/raw_disk.hpp"

namespace zolvane {

namespace {

constexpr const char* kCannotOpen = "cannot open it for reading";
constexpr const char* kCannotRead = "cannot read it";

// Unbuffered: each of the readers asks for whole blocks, which go straight
// into its storage.
std::FILE* open_input(const std::filesystem::path& dir, const char* name) {
    std::FILE* in = std::fopen((dir / path_of(name)).string().c_str(), "rb");
    if (in != nullptr) std::setvbuf(in, nullptr, _IONBF, 0);
    return in;
}

Made made() {
    return {MadeOutcome::made, nullptr, {}};
}

Made unreadable(const char* name, const char* why) {
    return {MadeOutcome::unreadable, name, why};
}

}  // namespace

Made make_program_image(const std::filesystem::path& dir, const char* program,
                        ProgramImage& image) {
    std::FILE* in = open_input(dir, program);
    if (in == nullptr) return unreadable(program, kCannotOpen);
    const bool loaded = load_program_image(in, image);
    std::fclose(in);
    if (!loaded) return unreadable(program, kCannotRead);
    finish_text_screen(image);

    std::FILE* patch = open_input(dir, kPatchFileName);
    if (patch == nullptr) return unreadable(kPatchFileName, kCannotOpen);
    const PatchResult result = apply_patch_records(patch, image);
    std::fclose(patch);
    std::array<char, kMessageLineSize> line{};
    switch (result.outcome) {
        case PatchOutcome::applied:
            return made();
        case PatchOutcome::read_error:
            return unreadable(kPatchFileName, kCannotRead);
        case PatchOutcome::does_not_fit:
            format_patch_does_not_fit(line, result.record_offset, kPatchFileName);
            break;
        case PatchOutcome::cut_short:
            format_patch_cut_short(line, result.record_offset, kPatchFileName);
            break;
    }
    return {MadeOutcome::bad_patch, kPatchFileName, line.data()};
}

Made make_images(const std::filesystem::path& dir, MadeImages& made_images) {
    Made program = make_program_image(dir, kProgramFileName, made_images.program);
    if (program.outcome != MadeOutcome::made) return program;

    std::FILE* loader = open_input(dir, kLoaderFileName);
    if (loader == nullptr) return unreadable(kLoaderFileName, kCannotOpen);
    const bool loaded = load_boot_track(loader, made_images.boot_track);
    std::fclose(loader);
    if (!loaded) return unreadable(kLoaderFileName, kCannotRead);

    const PayloadView payload = payload_of(made_images.program);
    compose_tape_image(payload, made_images.tape);
    compose_raw_disk(made_images.boot_track, payload, made_images.raw);
    // The tool makes the D88 image from the raw image as read back, which
    // it requires to be the one it wrote.
    compose_d88_image(made_images.raw, made_images.d88);
    return made();
}

}  // namespace zolvane
