// UTF-8 as the screen's views write and read it: every code point written
// reads back as itself, and each ill-formed sequence is refused, at the
// edges where one bit more or less would let it through.
#include "screen/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;

std::optional<Utf8Character> read(const Bytes& bytes) {
    return read_utf8(std::span(bytes.data(), bytes.size()));
}

// Every scalar value: its bytes, written out by hand at the edges of each
// length, and read back as itself and its length, followed or not.
TEST(Utf8, EveryCodePointWrittenReadsBack) {
    const struct {
        char32_t point;
        Bytes bytes;
    } edges[] = {
        {U'\0', {0x00}},
        {U'\x7F', {0x7F}},
        {U'\x80', {0xC2, 0x80}},
        {U'\x7FF', {0xDF, 0xBF}},
        {U'\x800', {0xE0, 0xA0, 0x80}},
        {U'\xD7FF', {0xED, 0x9F, 0xBF}},
        {U'\xE000', {0xEE, 0x80, 0x80}},
        {U'\xFFFF', {0xEF, 0xBF, 0xBF}},
        {U'\x10000', {0xF0, 0x90, 0x80, 0x80}},
        {U'\x1F600', {0xF0, 0x9F, 0x98, 0x80}},
        {U'\x100000', {0xF4, 0x80, 0x80, 0x80}},
        {U'\x10FFFF', {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (const auto& edge : edges) {
        SCOPED_TRACE(static_cast<std::uint32_t>(edge.point));
        std::string text;
        append_utf8(text, edge.point);
        EXPECT_EQ(Bytes(text.begin(), text.end()), edge.bytes);
    }
    for (char32_t point = 0; point <= 0x10FFFF; ++point) {
        if (point == 0xD800) point = 0xE000;
        std::string text;
        append_utf8(text, point);
        text += 'A';  // what follows is not taken
        const auto got = read(Bytes(text.begin(), text.end()));
        ASSERT_TRUE(got) << static_cast<std::uint32_t>(point);
        ASSERT_EQ(got->character, point);
        ASSERT_EQ(got->length, text.size() - 1) << static_cast<std::uint32_t>(point);
    }
}

// Each fault of a sequence, at the first byte it is wrong, and the well-
// formed ones beside it.
TEST(Utf8, IllFormedSequencesAreRefused) {
    const struct {
        const char* what;
        Bytes bytes;
    } faults[] = {
        {"a continuation byte alone", {0x80}},
        {"the last continuation byte alone", {0xBF}},
        {"lead byte C0", {0xC0, 0x80}},
        {"overlong '/' of two bytes", {0xC1, 0xBF}},
        {"overlong 'A' of three bytes", {0xE0, 0x81, 0x81}},
        {"overlong U+07FF of three bytes", {0xE0, 0x9F, 0xBF}},
        {"overlong U+FFFF of four bytes", {0xF0, 0x8F, 0xBF, 0xBF}},
        {"the first surrogate, U+D800", {0xED, 0xA0, 0x80}},
        {"the last surrogate, U+DFFF", {0xED, 0xBF, 0xBF}},
        {"a broken pair, C3 C3", {0xC3, 0xC3}},
        {"a lead byte then ASCII", {0xC3, 0x41}},
        {"three bytes broken at the third", {0xE2, 0x82, 0x41}},
        {"four bytes broken at the fourth", {0xF0, 0x9F, 0x98, 0xC3}},
        {"two bytes cut short", {0xC3}},
        {"three bytes cut short", {0xE2, 0x82}},
        {"four bytes cut short", {0xF4, 0x80, 0x80}},
        {"past U+10FFFF, U+110000", {0xF4, 0x90, 0x80, 0x80}},
        {"lead byte F5", {0xF5, 0x80, 0x80, 0x80}},
        {"lead byte FF", {0xFF}},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        EXPECT_FALSE(read(fault.bytes));
    }
}

}  // namespace
}  // namespace zolvane
