#include "patch/made_images.hpp"

#include "convert/program_image.hpp"
#include "media/boot_track.hpp"
#include "media/raw_disk.hpp"

namespace zolvane {

MadeResult make_images_in_memory(const MadeInputs& inputs, MadeImages& made) {
    const PatchResult applied{PatchOutcome::applied, 0};
    if (!load_program_image(inputs.program, made.program)) {
        return {MadeFrom::program_unreadable, applied};
    }
    finish_text_screen(made.program);
    if (inputs.patch != nullptr) {
        const PatchResult patch = apply_patch_records(inputs.patch, made.program);
        if (patch.outcome != PatchOutcome::applied) return {MadeFrom::bad_patch, patch};
    }
    if (!load_boot_track(inputs.loader, made.boot_track)) {
        return {MadeFrom::loader_unreadable, applied};
    }
    const PayloadView payload = payload_of(made.program);
    compose_tape_image(payload, made.tape);
    compose_raw_disk(made.boot_track, payload, made.raw);
    compose_d88_image(made.raw, made.d88);
    return {MadeFrom::made, applied};
}

}  // namespace zolvane
