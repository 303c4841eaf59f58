/*
 * Prepares a tool's work directory with a successful run on the samples, and picks lines out of
 * text by prefix.
 */
#include "support/good_run.hpp"

#include <stdexcept>

namespace zolvane::test {

void make_good_run(const ToolRun& tool) {
    tool.put_samples();
    const RunResult result = tool.run();
    if (result.status != 0) {
        throw std::runtime_error("the tool failed on the samples: " + result.out + result.err);
    }
}

std::string lines_starting(const std::string& text, const std::string& prefix) {
    std::string lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        // One past the newline, or the end of the text: "ab\ncd" gives "ab\n" and then "cd".
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(at, prefix.size(), prefix) == 0) lines += text.substr(at, end - at);
        at = end;
    }
    return lines;
}

}  // namespace zolvane::test
