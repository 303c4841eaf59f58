// The pipeline's result as the verifier tells it: an input that cannot be
// read (a bad patch record it tells in the tool's own line, see
// bad_record_line(), and goes on).
#pragma once

#include "pipeline/pipeline.hpp"

namespace zolvane {

// Why an input the pipeline could not read stopped it.
inline constexpr const char* kInputUnreadable = "cannot read it";

// Whether `result` is an input that could not be opened or read.
bool input_unreadable(const PipelineResult& result);

}  // namespace zolvane
