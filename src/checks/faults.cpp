/*
 * Builds each fault from a place, a message that gives the found value before the wanted one, and
 * the same two values as numbers.
 */
#include "checks/faults.hpp"

#include "checks/places.hpp"
#include "words/printed.hpp"

namespace zolvane {

Fault size_fault(std::uint64_t size, std::uint64_t want) {
    return {end_place(size, want),
            "the file is " + counted(size, "byte") +
                printed(" long, want %llu", static_cast<unsigned long long>(want)),
            size, want};
}

Fault byte_fault(const FindingPlace& place, std::uint8_t found, std::uint8_t want) {
    return {place, hex_byte(found) + ", want " + hex_byte(want), found, want};
}

Fault number_fault(const FindingPlace& place, std::uint64_t found, std::uint64_t want,
                   const std::string& more) {
    // `more` is joined on as it stands, so it brings its own comma: "5000, want 0, past the end of
    // the file".
    return {place,
            printed("%llu, want %llu", static_cast<unsigned long long>(found),
                    static_cast<unsigned long long>(want)) +
                more,
            found, want};
}

}  // namespace zolvane
