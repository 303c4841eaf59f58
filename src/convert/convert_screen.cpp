/*
 * Walks the screen's two halves in step, so that one index names the code and the attribute of the
 * same cell.
 */
#include "convert/convert_screen.hpp"

namespace zolvane {

void convert_screen(TextScreen screen) {
    const auto codes = screen.first<kScreenCells>();
    const auto attributes = screen.last<kScreenCells>();
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        // Both old bytes go in before either is overwritten, because each new byte depends on
        // both.
        const ConvertedCell converted = convert_cell(codes[cell], attributes[cell]);
        codes[cell] = converted.code;
        attributes[cell] = converted.attribute;
    }
}

}  // namespace zolvane
