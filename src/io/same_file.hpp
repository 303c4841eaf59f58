// Whether two names lead to one file, through links of either kind.
#pragma once

namespace zolvane {

// True if both names exist and are the same file (the same device and
// file number); false if either does not exist.
bool same_file(const char* a, const char* b);

}  // namespace zolvane
