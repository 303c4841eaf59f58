#include "verify/words_report.hpp"

#include "checks/places.hpp"
#include "io/file_names.hpp"
#include "words/diagnostic.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

// Used for results; messages with a severity go through diagnostic_line() instead. The line end is
// added here, so callers pass words without one.
void line(std::string& text, const std::string& file, const std::string& words) {
    text += file;
    text += ": ";
    text += words;
    text += '\n';
}

void diagnostic_line(std::string& text, const Diagnostic& diagnostic) {
    text += diagnostic_words(diagnostic);
    text += '\n';
}

// A fault without a place is told by its text alone, which avoids a line that starts with a stray
// colon.
std::string fault_words(const Fault& fault) {
    const std::string place = place_words(fault.place);
    return place.empty() ? fault.text : place + ": " + fault.text;
}

// The check's lines: its result, then its listed faults and, where `unit`
// names what it counts, a count of the rest.
void check_lines(std::string& text, const std::string& prefix, const Check& check,
                 const char* unit) {
    // A passed check drops its summary, and a skipped one gives it as the reason. Only a failed
    // check goes on to the faults below.
    switch (check.result) {
        case Result::passed:
            line(text, prefix, "passed");
            return;
        case Result::skipped:
            line(text, prefix, "skipped, " + check.summary);
            return;
        case Result::failed:
            break;
    }
    line(
        text, prefix,
        "failed, " + (check.summary.empty() ? counted(check.fault_count, "fault") : check.summary));
    for (const Fault& fault : check.faults) line(text, prefix, fault_words(fault));
    // The comparison also guards the subtraction, which is unsigned and would wrap if the list
    // were longer than the count. With 25 faults counted and 10 listed, the line tells of 15 more;
    // with all of them listed there is no line. A null `unit` turns it off.
    if (unit != nullptr && check.fault_count > check.faults.size()) {
        line(text, prefix, "and " + counted(check.fault_count - check.faults.size(), unit));
    }
}

// Whether the image, of its size, differs from what the inputs make in
// payload bytes as a reader finds them, which zolvane-patch make turns into
// records: not where sectors merely stand elsewhere.
bool payload_can_be_patched(const ImageReport& image) {
    // Both conditions are needed: a check that passed or was skipped gives no advice, whatever the
    // flag says.
    return image.up_to_date.result == Result::failed && image.payload_differs_as_read;
}

// What to do with the payload differences: turn them into patch records;
// or, where records would undo what the inputs now make (the image is
// older than one of them, or differs only where the patch file writes, as
// one made before the patch file changed does), make the images first.
void advice_lines(std::string& text, const std::string& name, const ImageReport& image) {
    const std::string prefix = name + ": up to date";
    if (!image.newer_inputs.empty()) {
        std::string newer;
        for (const char* input : image.newer_inputs) {
            newer += (newer.empty() ? "" : " and ") + std::string(input);
        }
        line(text, prefix,
             name + " is older than " + newer +
                 ": run zolvane-images first; records made from it by zolvane-patch make would "
                 "undo what changed in " +
                 newer + " since");
        if (image.other_payload_differences > 0) {
            line(text, prefix,
                 "zolvane-images writes " + name +
                     " anew: if it holds an edit of yours, keep a copy and make the edit again "
                     "in the new image");
        }
        return;
    }
    if (image.patch_written_differences > 0 && image.other_payload_differences == 0) {
        line(text, prefix,
             std::string(name) + " differs only at bytes that " + kPatchFileName +
                 " writes, as an image made before " + kPatchFileName +
                 " changed does: run zolvane-images first, unless you edited those bytes; "
                 "records made from it by zolvane-patch make would undo " +
                 kPatchFileName + "'s there");
        return;
    }
    line(text, prefix,
         "zolvane-patch make " + name +
             " >> patch.bin turns the payload differences into patch records");
}

void image_lines(std::string& text, const ImageReport& image, const ImageFormat& format) {
    const std::string name = image.file.name;
    switch (image.file.state) {
        case FileState::absent:
            line(text, name, "absent");
            return;
        case FileState::unreadable:
            return;  // an error, said on standard error
        case FileState::held:
            break;
    }
    // The user's setting of its header, told beside its size: "write-protected".
    const Field* users = tolerating_field(format);
    line(text, name,
         counted(image.file.size, "byte") + (image.write_protected && users != nullptr
                                                 ? std::string(", ") + users->tolerated_words
                                                 : std::string()));
    check_lines(text, name + ": structure", image.structure, "more fault");
    for (const Fault& warning : image.warnings)
        diagnostic_line(text, {name, Severity::warning, fault_words(warning)});
    if (image.warning_count > image.warnings.size()) {
        diagnostic_line(
            text, {name, Severity::warning,
                   printed("and %llu more", static_cast<unsigned long long>(
                                                image.warning_count - image.warnings.size()))});
    }
    if (image.agreement) {
        check_lines(text, name + ": agreement with " + image.agreement->with, *image.agreement,
                    nullptr);  // the summary counts the differing sectors
    }
    if (image.fill) check_lines(text, name + ": fill", *image.fill, nullptr);
    check_lines(text, name + ": up to date", image.up_to_date, "more differing byte");
    if (payload_can_be_patched(image)) advice_lines(text, name, image);
}

}  // namespace

std::string words_report(const Report& report) {
    std::string text;
    if (!report.directory_problem.empty()) return text;
    if (!report.patch_failure.empty()) line(text, kPatchFileName, report.patch_failure);
    for (std::size_t i = 0; i < report.images.size(); ++i) {
        image_lines(text, report.images[i], kImageFormats[i]);
    }
    return text;
}

std::string error_lines(std::span<const Diagnostic> errors) {
    std::string text;
    for (const Diagnostic& error : errors) line(text, "zolvane-verify: " + error.file, error.text);
    return text;
}

}  // namespace zolvane
