/*
 * Draws from a finished report the errors that hindered the checks, and the exit status. The
 * status asks for the same errors first, so they outrank a failed check.
 */
#include "checks/report.hpp"

#include "checks/held_file.hpp"
#include "io/file_name.hpp"
#include "words/shown_name.hpp"

namespace zolvane {

std::vector<Diagnostic> report_errors(const Report& report) {
    std::vector<Diagnostic> errors;
    if (!report.directory_problem.empty()) {
        errors.push_back({shown_name(report.directory), Severity::error, report.directory_problem});
        return errors;
    }
    const std::filesystem::path dir = path_of(report.directory);
    const auto add = [&](const FileReport& file) {
        // An absent file is no error here; only one that is present but unreadable is.
        if (file.state != FileState::unreadable) return;
        errors.push_back({shown_name(path_words(dir, file.name)), Severity::error, file.problem});
    };
    for (const FileReport& input : report.inputs) add(input);
    for (const ImageReport& image : report.images) add(image.file);
    return errors;
}

int exit_status(const Report& report) {
    if (!report_errors(report).empty()) return kStatusTrouble;
    if (!report.patch_failure.empty()) return kStatusFailed;
    for (const ImageReport& image : report.images) {
        // Unreadable images have already led to the return above, so this passes over absent ones.
        // An agreement or fill check that was not made does not count as failed.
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
