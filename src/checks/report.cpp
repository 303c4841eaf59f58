/*
 * Reduces a report to one exit status, the first match deciding. The directory, the inputs and all
 * images are searched for trouble before any failure is looked for, so an unreadable last image
 * outranks a failed check on the first.
 */
#include "checks/report.hpp"

namespace zolvane {

int exit_status(const Report& report) {
    if (!report.directory_problem.empty()) return kStatusTrouble;
    for (const FileReport& input : report.inputs) {
        if (input.state == FileState::unreadable) return kStatusTrouble;
    }
    for (const ImageReport& image : report.images) {
        if (image.file.state == FileState::unreadable) return kStatusTrouble;
    }
    if (!report.patch_failure.empty()) return kStatusFailed;
    for (const ImageReport& image : report.images) {
        // An absent image does not fail the run: its checks are not looked at.
        if (image.file.state != FileState::held) continue;
        const bool failed = image.structure.result == Result::failed ||
                            (image.agreement && image.agreement->result == Result::failed) ||
                            (image.fill && image.fill->result == Result::failed) ||
                            image.up_to_date.result == Result::failed;
        if (failed) return kStatusFailed;
    }
    return kStatusPassed;
}

}  // namespace zolvane
