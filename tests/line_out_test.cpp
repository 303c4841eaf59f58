// Lines made by hand: every number as printf would print it, at the edges
// where a digit more or less, or a lane of the eight-digit work, would show;
// and a line longer than its room, out whole and in order.
#include "words/line_out.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace zolvane {
namespace {

std::string printf_decimal(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

std::string decimal_words(std::uint64_t value) {
    LineOut line;
    add_decimal(line, value);
    return line_string(line);
}

TEST(LineOut, DecimalsAsPrintfPrintsThem) {
    const std::uint64_t edges[] = {0,
                                   1,
                                   9,
                                   10,
                                   99,
                                   100,
                                   999,
                                   1'000,
                                   9'999,
                                   10'000,
                                   10'001,
                                   99'999,
                                   100'000,
                                   1'000'000,
                                   1'234'567,
                                   9'999'999,
                                   10'000'000,
                                   12'345'678,
                                   90'000'009,
                                   99'999'999,
                                   100'000'000,
                                   4'294'967'295,
                                   4'294'967'296,
                                   18'446'744'073'709'551'615u};
    for (const std::uint64_t value : edges) {
        EXPECT_EQ(decimal_words(value), printf_decimal(value)) << value;
        // The same digits made once and copied, between words.
        LineOut line;
        const Decimal decimal = decimal_of(value);
        char* to = room_for(line, 4 * kMostDigits);
        to = copied(to, "a");
        to = copied(to, decimal);
        to = copied(to, "b");
        written_to(line, copied(to, decimal));
        std::string want = "a";
        want.append(printf_decimal(value)).append("b").append(printf_decimal(value));
        EXPECT_EQ(line_string(line), want);
    }
    // Every number below 100,000 and a stride through the eight digits.
    for (std::uint64_t value = 0; value < 100'000'000; value += value < 100'000 ? 1 : 9'973) {
        ASSERT_EQ(decimal_words(value), printf_decimal(value)) << value;
    }
}

TEST(LineOut, HexadecimalAsPrintfPrintsIt) {
    const struct {
        std::uint64_t value;
        int digits;
    } cases[] = {{0, 4},      {0xA, 4},     {0xFF, 4},   {0x1000, 4},
                 {0xABCD, 4}, {0x12345, 4}, {0xFFFF, 1}, {0x0, 1},
                 {0x5006, 2}, {0xBEEF, 0},  {0xF, 8},    {0xFEDCBA9876543210u, 4}};
    for (const auto& c : cases) {
        char want[32];
        std::snprintf(want, sizeof want, "%0*llX", c.digits,
                      static_cast<unsigned long long>(c.value));
        LineOut line;
        add_hex(line, c.value, c.digits);
        EXPECT_EQ(line_string(line), want) << c.value << " in " << c.digits;
    }
    LineOut line;
    add_hex4(line, 0x7);
    EXPECT_EQ(line_string(line), "0x0007");
}

// Lines bound for a stream, longer than the room and not: every byte goes
// out once, in order, whether added as text, as a number at the room's end
// or in place.
TEST(LineOut, LongerThanItsRoomOutWholeAndInOrder) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    LineOut line{stream};
    std::string want;
    const std::string long_text(2 * kLineRoom + 17, 'x');
    for (int round = 0; round < 3; ++round) {
        for (std::size_t size : {kLineRoom - 3, std::size_t{1}, kLineRoom, std::size_t{0}}) {
            const std::string text(size, static_cast<char>('a' + round));
            add(line, text);
            want += text;
            add_decimal(line, 1'234'567'890'123u);
            want += "1234567890123";
            put_line(line);
        }
        add(line, long_text);
        want += long_text;
        written_to(line, copied(room_for(line, kLineRoom), "in place"));
        want += "in place";
    }
    put_all(line);
    ASSERT_EQ(std::fflush(stream), 0);
    std::string got(want.size() + 1, '\0');
    std::rewind(stream);
    got.resize(std::fread(got.data(), 1, got.size(), stream));
    std::fclose(stream);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);

    // Without a stream the room's bytes are kept and the rest cut off.
    LineOut words;
    add(words, std::string(kLineRoom - 2, 'w'));
    add(words, "tail");
    add_decimal(words, 987);
    EXPECT_EQ(line_string(words), std::string(kLineRoom - 2, 'w') + "ta");
}

}  // namespace
}  // namespace zolvane
