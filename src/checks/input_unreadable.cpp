/*
 * Tells a failed read by the result's step alone.
 */
#include "checks/input_unreadable.hpp"

namespace zolvane {

bool input_unreadable(const PipelineResult& result) {
    return result.step == PipelineStep::reading;
}

}  // namespace zolvane
