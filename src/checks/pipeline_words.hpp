// The pipeline's result as the verifier tells it: an input that cannot be
// read, or the tool's own line for a bad patch record, which the verifier
// reports and goes on.
#pragma once

#include <string>

#include "pipeline/pipeline.hpp"

namespace zolvane {

// Why an input the pipeline could not read stopped it.
inline constexpr const char* kInputUnreadable = "cannot read it";

// Whether `result` is an input that could not be opened or read.
bool input_unreadable(const PipelineResult& result);

// The tool's line, without its line end, for the bad patch record that
// stopped `result`; empty when no bad record did.
std::string bad_record_line(const PipelineResult& result);

}  // namespace zolvane
