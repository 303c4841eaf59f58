// Whether the system's own programs take "/?" as a request for their help,
// as Windows' do; elsewhere it is a file name like any other.
#pragma once

namespace zolvane {

#if defined(_WIN32)
inline constexpr bool kSlashQuestionIsHelp = true;
#else
inline constexpr bool kSlashQuestionIsHelp = false;
#endif

}  // namespace zolvane
