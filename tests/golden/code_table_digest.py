#!/usr/bin/env python3
"""Prints the known-answer digest of the text-screen conversion.

Written from the target machine's character table as it is published,
not from the project's code: the table below is that table, row by row,
each entry in hexadecimal, an entry of 1xx carrying the flag bit. The
screen is the one of ConvertScreen.EveryCodeWithEveryToggle
(tests/convert_screen_test.cpp): cell 256 k + c holds code c with old
attribute 0x00, 0x80, 0x7F or 0xFF for k = 0-3. Each cell is converted by
the attribute bit map and the case-toggle set, and the SHA-256 of the 2,048
bytes (the codes, then the attributes) is printed. A deliberate change to
the table is made here first, and the digest printed goes into
tests/golden/code-table.sha256, against which the test
ConvertScreen.EveryCodeWithEveryToggleAgainstAKnownDigest checks that screen.

    python3 tests/golden/code_table_digest.py
"""
import hashlib

TABLE = """
000 041 042 043 044 045 046 047 048 049 04A 04B 04C 04D 04E 04F
050 051 052 053 054 055 056 057 058 059 05A 015 01A 01B 014 011
130 131 132 133 134 135 136 137 138 139 02D 03D 03B 02F 02E 02C
10C 11F 10B 107 017 016 10C 11E 110 105 103 105 110 105 111 105
128 080 122 10F 083 129 082 085 084 03F 084 018 019 121 120 03A
12A 03C 05B 081 05D 040 123 03E 10A 1DB 125 109 018 019 013 012
010 021 022 023 024 025 026 027 028 029 02B 19B 106 01C 01B 01A
10C 11F 10E 10D 10C 11F 02F 1DB 017 016 10C 10A 110 105 112 105
12B 0C1 0BA 0BF 0BC 0B2 0CA 0B7 0B8 0C6 0CF 0C9 0D8 0D3 0D0 0D7
0BE 0C0 0BD 0C4 0B6 0C5 0CB 0C3 0BB 0DD 0C2 0DB 0B9 0A2 0A7 0AC
0DC 0C7 0CC 0B1 0B3 0B4 0B5 0D4 0D5 0D6 0CE 0CD 0DA 0D2 0D9 0C8
0D1 0A3 0A8 0AD 0A6 0A4 0A9 0AE 0DF 02E 0AA 0AF 0DE 0A1 0AB 0B0
12B 12B 12A 128 129 1B9 043 18E 014 011 01D 1FD 1CD 1DE 1C0 1E1
007 001 002 003 004 005 006 09E 008 00A 00B 00C 009 05C 04C 07E
02B 02B 02B 07E 161 19A 174 044 044 051 051 184 043 01E 052 125
100 108 104 10C 102 10A 106 10E 101 109 105 10D 103 10B 107 10F
"""

# Old codes whose new code has bit 5 inverted when old attribute bit 7 is set.
TOGGLE_RANGES = [(0x00, 0x1A), (0x81, 0x9C), (0x9E, 0xB0), (0xB2, 0xB4),
                 (0xB6, 0xB7), (0xBA, 0xBB), (0xBE, 0xBE)]

# New attribute bit <- old attribute bit; bit 3 is always set, bit 7 is the flag.
ATTRIBUTE_BITS = {0: 5, 1: 6, 2: 4, 4: 1, 5: 2, 6: 0}


def convert(code, attribute, table):
    entry = table[code]
    new_attribute = 0x08 | (0x80 if entry & 0x100 else 0)
    for new_bit, old_bit in ATTRIBUTE_BITS.items():
        new_attribute |= ((attribute >> old_bit) & 1) << new_bit
    new_code = entry & 0xFF
    if attribute & 0x80 and any(lo <= code <= hi for lo, hi in TOGGLE_RANGES):
        new_code ^= 0x20
    return new_code, new_attribute


def main():
    table = [int(entry, 16) for entry in TABLE.split()]
    assert len(table) == 256
    codes, attributes = bytearray(), bytearray()
    for cell in range(1024):
        code, attribute = convert(cell % 256, (0x00, 0x80, 0x7F, 0xFF)[cell // 256], table)
        codes.append(code)
        attributes.append(attribute)
    print(hashlib.sha256(codes + attributes).hexdigest())


if __name__ == "__main__":
    main()
