#include "screen/screen_view.hpp"

#include <cstddef>
#include <span>

namespace zolvane {

namespace {

constexpr std::size_t kRows = 25;

void append_code_point(std::string& text, unsigned point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

void append_hex(std::string& text, std::uint8_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
}

}  // namespace

void append_character(std::string& text, std::uint8_t code) {
    constexpr unsigned kYenSign = 0x00A5;
    constexpr unsigned kOverline = 0x203E;
    constexpr unsigned kMiddleDot = 0x00B7;
    constexpr unsigned kKatakanaBase = 0xFF61 - 0xA1;  // U+FF61 HALFWIDTH IDEOGRAPHIC FULL STOP
    if (code == 0x5C) {
        append_code_point(text, kYenSign);
    } else if (code == 0x7E) {
        append_code_point(text, kOverline);
    } else if (code >= 0x20 && code <= 0x7E) {
        append_code_point(text, code);
    } else if (code >= 0xA1 && code <= 0xDF) {
        append_code_point(text, kKatakanaBase + code);
    } else {
        append_code_point(text, kMiddleDot);
    }
}

std::string screen_text(const FinishedScreen& screen, ScreenView view) {
    const auto attributes = std::span(screen).first<kScreenCells>();
    const auto codes = std::span(screen).last<kScreenCells>();
    std::string text;
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        const bool first_of_line = cell % kScreenColumns == 0;
        switch (view) {
            case ScreenView::characters:
                append_character(text, codes[cell]);
                break;
            case ScreenView::codes:
            case ScreenView::attributes:
                if (!first_of_line) text += ' ';
                append_hex(text, view == ScreenView::codes ? codes[cell] : attributes[cell]);
                break;
        }
        const bool last_of_line =
            cell % kScreenColumns == kScreenColumns - 1 || cell + 1 == kScreenCells;
        if (last_of_line) text += '\n';
    }
    static_assert(kScreenCells / kScreenColumns == kRows && kScreenCells % kScreenColumns == 24);
    return text;
}

}  // namespace zolvane
