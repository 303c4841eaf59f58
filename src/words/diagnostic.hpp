// A finding about a file that a program tells its user, as data: which
// file, how grave, and what. Each program puts it in its own words.
#pragma once

#include <cstdint>
#include <string>

namespace zolvane {

enum class Severity : std::uint8_t { error, warning };

struct Diagnostic {
    std::string file;  // its name, as the line or the JSON gives it
    Severity severity = Severity::error;
    std::string text;  // what was found, without the file's name before it
};

// "FILE: error: TEXT", "FILE: warning: TEXT", without a line end: the line
// of a finding about a file in both companions' words.
std::string diagnostic_words(const Diagnostic& diagnostic);

}  // namespace zolvane
