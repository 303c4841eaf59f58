// Which printf the C library's formats are checked as, for a function that
// takes a format as printf does: [[gnu::format(ZOLVANE_PRINTF, ...)]].
// <cstdio> settles which printf runs: on MinGW the standard one, which the
// C++ library asks for there, not Windows' own, and its formats are checked
// as that one takes them.
#pragma once

#include <cstdio>

#if defined(__MINGW32__)
#define ZOLVANE_PRINTF __MINGW_PRINTF_FORMAT
#else
#define ZOLVANE_PRINTF printf
#endif
