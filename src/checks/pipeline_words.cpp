/*
 * Sorts a pipeline result by its step alone: a failed open or read is just recognised, while a bad
 * patch record gets a line built from its offset and the input's file name.
 */
#include "checks/pipeline_words.hpp"

#include <array>

#include "io/messages.hpp"

namespace zolvane {

bool input_unreadable(const PipelineResult& result) {
    return result.step == PipelineStep::opening || result.step == PipelineStep::reading;
}

std::string bad_record_line(const PipelineResult& result) {
    std::array<char, kMessageLineSize> line{};
    const char* name = file_name_of(result.input);
    switch (result.step) {
        case PipelineStep::made:
        case PipelineStep::opening:
        case PipelineStep::reading:
            return {};
        case PipelineStep::record_does_not_fit:
            format_patch_does_not_fit(line, result.record_offset, name);
            break;
        case PipelineStep::record_cut_short:
            format_patch_cut_short(line, result.record_offset, name);
            break;
    }
    // The text is copied into the returned string, so nothing refers to the local buffer
    // afterwards.
    return line.data();
}

}  // namespace zolvane
