// What every program says alike of the project it is part of: the lines of
// --version after its first, and the address at the end of --help. The
// copyright and the address are set once, in the build (ZOLVANE_COPYRIGHT
// and ZOLVANE_BUG_ADDRESS).
#pragma once

namespace zolvane {

// The copyright and the licence, each line ended by "\n".
inline constexpr char kCopyrightLines[] =
    "Copyright (C) " ZOLVANE_COPYRIGHT
    "\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The last line of --help, ended by "\n".
inline constexpr char kReportBugsLine[] = "Report bugs to: " ZOLVANE_BUG_ADDRESS "\n";

}  // namespace zolvane
