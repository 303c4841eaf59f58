// Feeds arbitrary bytes to the reading of the screen's views. The first
// byte picks the view (modulo 3: characters, codes, attributes), the rest
// is the file, read over a base screen of every code. A file that reads
// must print and read back as the screen it made; a fault must lie within
// the view and have words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "screen/read_view.hpp"
#include "screen/screen_view.hpp"
#include "screen/view_error_words.hpp"

namespace {

using zolvane::FinishedScreen;
using zolvane::ScreenView;
using zolvane::ViewFault;
using zolvane::ViewRead;

void require(bool holds) {
    if (!holds) std::abort();
}

const FinishedScreen& base_screen() {
    static const FinishedScreen screen = [] {
        FinishedScreen every_code;
        for (std::size_t i = 0; i < every_code.size(); ++i) {
            every_code[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
        }
        return every_code;
    }();
    return screen;
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto view = static_cast<ScreenView>(data[0] % 3);
    const ViewRead read = zolvane::read_view(std::span(data + 1, size - 1), view, base_screen());
    if (read.error) {
        const auto& error = *read.error;
        require(!zolvane::view_error_words(error).empty());
        if (error.fault != ViewFault::too_few_lines && error.fault != ViewFault::too_many_lines) {
            require(error.row < zolvane::kViewLines && error.line == error.row + 1);
            require(error.column <= error.cells && error.cells <= 40);
        }
        return 0;
    }
    const std::string text = zolvane::screen_text(read.screen, view);
    const ViewRead again = zolvane::read_view(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), view,
        read.screen);
    require(!again.error && again.screen == read.screen);
    return 0;
}
